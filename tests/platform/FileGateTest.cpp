// Every file of the program folder and the shared folders is opened through the gate of the
// platform layer (platform/SharedFile.h, and the writers built on it). Built code outside that
// layer that calls a function which opens a file by its name is found here, but for the few
// sources listed below with the reason each is safe. What such a check cannot see is said in
// BuiltCalls.h.
#include "BuiltCalls.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::AllowedRoad;
using test::Road;

// The functions of Qt, the C library and the C++ library that open a file by its name, following
// a final link and waiting on a pipe. (A file handed to another program to open, by
// QDesktopServices or as a process's argument, is that program's road, not one of these.)
const Road FileRoads[] = {
    {"a QFile named by its path",
     R"(QFile::QFile\(QString const&|QFile::setFileName\(|QFile::open\(QFlags<QIODeviceBase::OpenModeFlag>, )"},
    {"a QFile opened by its name", R"(QFile::open\(QFlags<QIODeviceBase::OpenModeFlag>\)$)", true},
    {"QFile::copy", R"(QFile::copy\()"},
    // Across file systems it copies by name, through a link under the new name.
    {"QFile::rename", R"(QFile::rename\()"},
    {"a QFile resized by its name", R"(QFile::resize\(QString const&)"},
    {"QSaveFile", R"(QSaveFile::(QSaveFile\(QString const&|setFileName\())"},
    {"QTemporaryFile", R"(QTemporaryFile::(QTemporaryFile\(|setFileTemplate\(|createNativeFile\())"},
    {"QLockFile", R"(QLockFile::QLockFile\()"},
    {"QSettings", R"(QSettings::(QSettings\(|setPath\())"},
    {"a printer's file", R"(QPrinter::setOutputFileName\()"},
    {"a PDF writer's file", R"(QPdfWriter::QPdfWriter\(QString const&)"},
    {"a process's standard file", R"(QProcess::setStandard(Input|Output|Error)File\()"},
    {"a picture by its name",
     R"(Q(Image|Pixmap|Picture)::(Q(Image|Pixmap)\(QString const&|load\(QString const&|save\(QString const&)|)"
     R"(QBitmap::QBitmap\(QString const&|)"
     R"(QImage(Reader|Writer)::(QImage(Reader|Writer)\(QString const&|setFileName\()|QIcon::(QIcon\(QString const&|addFile\())"},
    // A style sheet loads the pictures its url() names; its text is not seen.
    {"a style sheet that loads its pictures", R"(Q(Widget|Application)::setStyleSheet\()"},
    {"a resource file by its name", R"(QResource::registerResource\(QString const&)"},
    {"a text document's file", R"(QTextDocumentWriter::(QTextDocumentWriter\(QString const&|setFileName\())"},
    {"a font file", R"(QFontDatabase::addApplicationFont\()"},
    {"a movie by its name", R"(QMovie::(QMovie\(QString const&|setFileName\())"},
    {"a library by its name",
     R"(QLibrary::(QLibrary\(QString const&|setFileName(AndVersion)?\(|resolve\(QString const&)|)"
     R"(QPluginLoader::(QPluginLoader\(QString const&|setFileName\())"},
    // Rich text loads the pictures it names (<img src=...>) by their names when it is laid out.
    {"rich text that loads its pictures",
     R"(QTextDocument::(setHtml|setMarkdown)\(|QTextEdit::(setHtml|insertHtml|setMarkdown)\(|)"
     R"(QTextEdit::QTextEdit\(QString const&|QTextCursor::insertImage\((QString const&|QTextImageFormat const&)|)"
     R"(QTextCursor::insertHtml\(|QTextDocumentFragment::fromHtml\(|QTextBrowser::setSource\()"},
    {"open", R"((__)?(open|openat)(64)?(_2)?$|creat(64)?$)"},
    {"fopen", R"((fopen|freopen)(64)?$)"},
    {"truncate", R"(truncate(64)?$)"},
    {"a temporary file of a template", R"(mk(o)?stemp(s)?(64)?$)"},
    {"a standard file stream",
     R"(std::(basic_(i|o)?fstream<.*>::(basic_(i|o)?fstream\((char|wchar_t) const\*|basic_(i|o)?fstream\(std::|open\()|)"
     R"(basic_filebuf<.*>::open\(|__basic_file<char>::open\())"},
    {"a copy of the standard library", R"(std::filesystem::(__cxx11::)?(copy_file|copy|resize_file)\()"},
    {"dlopen", R"(dl(m)?open$)"},
    // A shell opens whatever its line names, and redirects into any name.
    {"a command line for a shell", R"((popen|system)$)"},
};

// Sources that take a road on purpose, and why that opens no file of a shared folder or the
// program folder past the gate. The platform layer, the gate itself, is not checked.
const AllowedRoad AllowedRoads[] = {
    {"korvale_reports", "ReportFiles.cpp", "QTemporaryFile",
     "a report is written into a fresh file that it creates exclusively (O_EXCL) under a random name beside "
     "the report, so no link, pipe or device can stand under that name; it then replaces the report by rename"},
    {"korvale_reports", "EntireLog.cpp", "QTemporaryFile",
     "the filtered copy of the log is made as a report is, in a fresh file created exclusively beside it"},
    {"korvale_station_ui", "StartUp.cpp", "QLockFile",
     "the lock that keeps a second copy from starting lies in the user's own runtime folder, which no one "
     "else can write, and is created exclusively"},
    {"korvale_common_ui", "PassForm.cpp", "a style sheet that loads its pictures",
     "its one fixed sheet sets the password box's mask character and names no picture"},
};

TEST(FileGate, NoBuiltCodeOutsideThePlatformLayerOpensAFileByAnotherRoad)
{
    test::ExpectOnlyAllowedRoads(test::BuiltProgramFiles({QStringLiteral("korvale_platform")}), FileRoads, AllowedRoads,
                                 "Open these files through platform/SharedFile.h (or allow the road here, saying why)");
}

// The check names each planted bypass by its function, whatever its line looks like, and passes
// over code that opens no file by its name.
TEST(FileGate, TheCheckFindsEveryPlantedBypassAndNothingElse)
{
    const test::PlantedRoad bypasses[] = {
        {"openedThroughAPointer", "a QFile named by its path"},
        {"openedByTheCLibraryWithoutItsScope", "open"},
        {"openedWithABlankBeforeTheParenthesis", "a QFile opened by its name"},
        {"openedInAModeHeldInAVariable", "a QFile opened by its name"},
        {"printerWritingAFileByItsName", "a printer's file"},
        {"processWritingAFileByItsName", "a process's standard file"},
        {"copiedByTheStandardLibrary", "a copy of the standard library"},
        {"openedOnceNamed", "a QFile named by its path"},
        {"openedInAFolder", "open"},
        {"createdByTheCLibrary", "open"},
        {"streamOfTheCLibrary", "fopen"},
        {"copiedByQt", "QFile::copy"},
        {"savedByQt", "QSaveFile"},
        {"temporaryFileOfATemplate", "QTemporaryFile"},
        {"lockFileByItsName", "QLockFile"},
        {"settingsFileByItsName", "QSettings"},
        {"standardStreamByItsName", "a standard file stream"},
        {"standardStreamOpenedOnceMade", "a standard file stream"},
        {"pdfWriterOfAFileByItsName", "a PDF writer's file"},
        {"pictureSavedByItsName", "a picture by its name"},
        {"pictureWrittenByItsName", "a picture by its name"},
        {"pictureReadByItsName", "a picture by its name"},
        {"processReadingAFileByItsName", "a process's standard file"},
        {"commandLineReadByAShell", "a command line for a shell"},
        {"commandLineRunByAShell", "a command line for a shell"},
        {"renamedByQt", "QFile::rename"},
        {"renamedOnceNamed", "QFile::rename"},
        {"resizedByItsName", "a QFile resized by its name"},
        {"movieByItsName", "a movie by its name"},
        {"libraryByItsName", "a library by its name"},
        {"libraryOfTheCLibrary", "dlopen"},
        {"documentOfRichText", "rich text that loads its pictures"},
        {"editorOfRichText", "rich text that loads its pictures"},
        {"browserOfAFileByItsName", "rich text that loads its pictures"},
        {"editorMadeWithItsText", "rich text that loads its pictures"},
        {"imageInsertedByItsName", "rich text that loads its pictures"},
        {"imageInsertedByItsFormat", "rich text that loads its pictures"},
        {"styleSheetOfAWidget", "a style sheet that loads its pictures"},
        {"styleSheetOfTheProgram", "a style sheet that loads its pictures"},
        {"bitmapByItsName", "a picture by its name"},
        {"recordedPictureByItsName", "a picture by its name"},
        {"resourceFileByItsName", "a resource file by its name"},
    };
    const char* const harmless[] = {"openedOnADescriptor", "openedThroughTheGate", "lookedAtAndRemoved",
                                    "portOpened",          "textNamingFileCalls",  "renamedByTheGate",
                                    "resizedOnceOpen",     "documentOfPlainText",  "imageInsertedFromMemory"};
    test::ExpectPlantedRoadsFound(FileRoads, bypasses, harmless);
}

}  // namespace
}  // namespace korvale
