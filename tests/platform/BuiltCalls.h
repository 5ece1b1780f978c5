#pragma once

// What the built program calls, whatever its source lines look like: the checks of the rules
// that one gate holds (files opened through the platform layer, nested loops of events run as
// open waits, texts shown plain, windows placed by one helper) read the symbols the compiled
// code refers to, rather than its text, which a blank, a comment, a pointer or a mode kept in a
// variable hide from any pattern.
//
// The symbols come from the relocations of the static libraries and object files, read with
// the tools of binutils (nm, ar, objdump) and demangled. A call names the function it calls;
// so does the vtable of a class, for each virtual function it does not override, which is no
// call. So a road that is a virtual member counts only where code refers to it.
//
// What a check over symbols cannot see:
// - a virtual call through a pointer or a reference (dialog->exec(), device.open(mode) on a
//   QIODevice&): it goes through the vtable and names no function. Such an object is made
//   somewhere, though, and a file's is made with its name (the QFile constructor), which is
//   seen; a dialog is run through the modal wrapper, where that call is made.
// - a function reached through a pointer that no symbol names (dlsym), or a system call made
//   by its number (syscall(SYS_open, ...)).
// - an inline function or a template is compiled into its caller's object and is seen there by
//   the out-of-line function it calls in the end (a standard stream by its file buffer's
//   open, copy_file(from, to) by the copy_file it calls); the roads name those functions.
// - a text the toolkit takes as rich text when it looks like markup: a label, a message box, a
//   tooltip, an item of a list or a table and a window title all decide by the text they are
//   given (or by a format, a value passed to setTextFormat), and rich text loads the pictures
//   it names by their names. The setters that always take markup are functions to see, and so
//   are the roads where a label is made or a box or a dialog's label takes its text; not a text
//   set on a label once made (a plain label's setText is the same call), nor a format set later.
//   A progress dialog's label is plain only where a plain one replaced it, which is not seen.
// - a window made transient by the toolkit itself: a dialog or a window made with a parent is
//   placed over that parent's window when it is shown, which the parent passed to its
//   constructor decides, not a function.
// - a name the toolkit opens itself for what it was handed: a printer's file opened by its
//   dialog, a file dialog's choice, a style sheet's url(); and a name handed to another program
//   (the desktop's opener, a process's argument), which that program opens as it likes.

#include <QString>
#include <QStringList>

#include <span>

namespace korvale::test {

// A road to what a rule puts behind its gate: the demangled symbols that take it.
struct Road {
    const char* name;
    const char* symbols;  // a pattern, matched from the start of the symbol
    // A virtual member: a vtable names it too, so only a reference from code takes the road.
    bool virtualMember = false;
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
    const char* function;  // in korvale::planted
    const char* road;
};

// Fails the test unless the check finds each of `planted` in the library of planted bypasses by
// its function, and nothing in the `harmless` functions there nor in its data (vtables): a check
// that could not fail would pass on any tree.
void ExpectPlantedRoadsFound(std::span<const Road> roads, std::span<const PlantedRoad> planted,
                             std::span<const char* const> harmless);

}  // namespace korvale::test
