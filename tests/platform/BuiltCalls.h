#pragma once

// What the built program calls, whatever its source lines look like: the checks of the rules
// that one gate holds (files opened through the platform layer, durable writes made by its
// writers, nested loops of events run as open waits, texts shown plain, windows placed by one
// helper) read the symbols the compiled code refers to, rather than its text, which a blank, a
// comment, a pointer or a mode kept in a variable hide from any pattern.
//
// The symbols come from the relocations of the static libraries and object files, read with
// the tools of binutils (nm, ar, objdump) and demangled. A call names the function it calls;
// so does the vtable of a class, for each virtual function it does not override, which is no
// call, and the meta-object of a class names its base's. So a road that such data names counts
// only where code refers to it.
//
// Setters are functions like any other: a label's later format (QLabel::setTextFormat), a
// style sheet (whose url() names a picture the toolkit loads), a tooltip, a What's This text,
// a wizard page's title are each seen where they are set. What a check over symbols cannot
// see:
// - the value a function is given: the format passed to setTextFormat, the text of a style
//   sheet, the parent passed to a window's constructor, whether a window is modal. So a source
//   that sets a format or a style sheet is allowed by name, with the reason its values are safe;
//   and the windows the program shows are checked as they stand at run time (the window gallery
//   holds each with data that looks like markup, and its owner chains are checked for loops).
// - a virtual call through a pointer or a reference (dialog->exec(), device.open(mode) on a
//   QIODevice&, an item's setData(role, value)): it goes through the vtable and names no
//   function. Such an object is made somewhere, though, and a file's is made with its name (the
//   QFile constructor), which is seen; a dialog is run through the modal wrapper, where that
//   call is made. An item's tooltip and What's This text are set that way (their setters are
//   inline and call setData with the role), so they are checked on the items of every window
//   at run time instead.
// - a function reached through a pointer that no symbol names (dlsym), or a system call made
//   by its number (syscall(SYS_open, ...)).
// - an inline function or a template is compiled into its caller's object and is seen there by
//   the out-of-line function it calls in the end (a standard stream by its file buffer's
//   open, copy_file(from, to) by the copy_file it calls, findChild<QLabel*> by QLabel's
//   meta-object); the roads name those functions.
// - a label reached without its type: a child found by its name alone and cast statically
//   names no label, and its setText is any label's (a plain label's too). A label of Qt's own
//   (a message box's, a dialog's) found by its type names QLabel's meta-object, which is seen.
// - a window that the toolkit places over another: a dialog or a window made with a parent is
//   placed over that parent's window when it is shown, which the parent passed to its
//   constructor decides. A window made the child of another later (setParent with window
//   flags), and the running modal window taken to be an owner, are seen.
// - a name the toolkit opens itself for what it was handed: a printer's file opened by its
//   dialog, a file dialog's choice; and a name handed to another program (the desktop's
//   opener, a process's argument), which that program opens as it likes.
//
// Items' texts and window titles are always plain: they take no markup whatever they hold.

#include <QString>
#include <QStringList>

#include <span>

namespace korvale::test {

// A road to what a rule puts behind its gate: the demangled symbols that take it.
struct Road {
    const char* name;
    const char* symbols;  // a pattern, matched from the start of the symbol
    // Only a reference from code takes the road: data names it too (a vtable its virtual
    // members, a meta-object its base class's) without calling it.
    bool codeOnly = false;
};

// A road that one source of one library takes on purpose, and why that bypasses no rule.
struct AllowedRoad {
    const char* library;  // the target: korvale_reports_ui, or a program for its own objects
    const char* source;   // the source file: SystemPrinter.cpp
    const char* road;     // a Road's name
    const char* reason;
};

// The files of the built program that the build gave the tests, but those of `skipped`
// libraries.
QStringList BuiltProgramFiles(const QStringList& skipped = {});

// Fails the test for each road that `files` take and nothing in `allowed` allows, with `advice`
// on how to mend it, and for each allowance that no code takes any more.
void ExpectOnlyAllowedRoads(const QStringList& files, std::span<const Road> roads, std::span<const AllowedRoad> allowed,
                            const char* advice);

// A bypass planted for a check to find: the function that takes it, and its road.
struct PlantedRoad {
    // A function in korvale::planted, or a template the planted code instantiates
    // ("findChild<QLabel*>"), whose code lies apart from its caller's.
    const char* function;
    const char* road;
};

// Fails the test unless the check finds each of `planted` in the library of planted bypasses by
// its function, and nothing in the `harmless` functions there nor in its data (vtables): a check
// that could not fail would pass on any tree.
void ExpectPlantedRoadsFound(std::span<const Road> roads, std::span<const PlantedRoad> planted,
                             std::span<const char* const> harmless);

}  // namespace korvale::test
