// Bypasses of the file gate, one function for each way of writing one, for the check over what
// the built code calls to find (it must name each function); and code that opens no file by its
// name, which it must pass over. Compiled into a library of its own, never linked.
#include "platform/SharedFile.h"

#include <QApplication>
#include <QBitmap>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLibrary>
#include <QLockFile>
#include <QMovie>
#include <QPdfWriter>
#include <QPicture>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QResource>
#include <QSaveFile>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace korvale::planted {

// Lines that a scan of the sources' text passed over.

bool openedThroughAPointer(const QString& path)
{
    // The QFile is made by new, so no local QFile is declared; open is reached through the
    // pointer.
    std::unique_ptr<QFile> p(new QFile(path));
    return p->open(QIODevice::ReadOnly);
}

int openedByTheCLibraryWithoutItsScope(const char* name)
{
    // open written without ::, the same POSIX call found unqualified.
    return open(name, O_RDONLY);
}

bool openedWithABlankBeforeTheParenthesis(const QString& path)
{
    QFile file(path);
    return file.open (QIODevice::ReadOnly);
}

bool openedInAModeHeldInAVariable(const QString& path, QIODevice::OpenMode mode)
{
    QFile file(path);
    // The mode comes from the caller, not from a flag written at the call.
    return file.open(mode);
}

void printerWritingAFileByItsName(QPrinter& printer, const QString& path)
{
    // The printer writes its output to the file at path.
    printer.setOutputFileName(path);
}

void processWritingAFileByItsName(QProcess& process, const QString& path)
{
    // The process's standard output goes to the file at path.
    process.setStandardOutputFile(path);
}

bool copiedByTheStandardLibrary(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::filesystem::copy_file(from, to);
}

// More of each kind.

bool openedOnceNamed(const QString& path)
{
    QFile file;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

int openedInAFolder(int folder, const char* name)
{
    // openat resolves a relative name against the folder's descriptor.
    return ::openat(folder, name, O_RDONLY);
}

int createdByTheCLibrary(const char* name)
{
    // creat is open with write, create and truncate.
    return ::creat(name, 0644);
}

std::FILE* streamOfTheCLibrary(const char* name)
{
    return std::fopen(name, "r");
}

bool copiedByQt(const QString& from, const QString& to)
{
    return QFile::copy(from, to);
}

bool savedByQt(const QString& path)
{
    // QSaveFile writes to a temporary file and puts it in place at commit.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.commit();
}

bool temporaryFileOfATemplate(const QString& folder)
{
    // open replaces XXXXXX with unique characters and creates that file in folder.
    QTemporaryFile file(folder + QStringLiteral("/copy.XXXXXX"));
    return file.open();
}

bool lockFileByItsName(const QString& path)
{
    // tryLock creates the lock file at path.
    QLockFile lock(path);
    return lock.tryLock();
}

QVariant settingsFileByItsName(const QString& path)
{
    // QSettings reads the INI file at path.
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("Company"));
}

bool standardStreamByItsName(const std::string& name)
{
    std::ifstream in(name);
    return in.good();
}

bool standardStreamOpenedOnceMade(const char* name)
{
    std::ofstream out;
    // The stream is made closed and opened by name later.
    out.open(name);
    return out.good();
}

bool pdfWriterOfAFileByItsName(const QString& path)
{
    QPdfWriter writer(path);
    return writer.newPage();
}

bool pictureSavedByItsName(const QImage& picture, const QString& path)
{
    // save picks the format from the name's suffix and writes the file.
    return picture.save(path);
}

bool pictureWrittenByItsName(const QImage& picture, const QString& path)
{
    QImageWriter writer(path);
    return writer.write(picture);
}

QPixmap pictureReadByItsName(const QString& path)
{
    // QPixmap's constructor loads the file at path.
    return QPixmap(path);
}

void processReadingAFileByItsName(QProcess& process, const QString& path)
{
    // The process's standard input is read from the file at path.
    process.setStandardInputFile(path);
}

std::FILE* commandLineReadByAShell(const char* line)
{
    // popen hands line to a shell, which may open any file the line names.
    return ::popen(line, "r");
}

int commandLineRunByAShell(const char* line)
{
    // system runs line through a shell as well.
    return std::system(line);
}

bool renamedByQt(const QString& from, const QString& to)
{
    return QFile::rename(from, to);
}

bool renamedOnceNamed(const QString& from, const QString& to)
{
    QFile file(from);
    // The file is named first, then renamed through the object.
    return file.rename(to);
}

bool resizedByItsName(const QString& path)
{
    // The static resize truncates the file at path to 0 bytes.
    return QFile::resize(path, 0);
}

bool movieByItsName(const QString& path)
{
    // QMovie opens the file at path to read its frames.
    QMovie movie(path);
    return movie.isValid();
}

bool libraryByItsName(const QString& path)
{
    QLibrary library(path);
    return library.load();
}

void* libraryOfTheCLibrary(const char* name)
{
    // dlopen loads the shared object named, resolving all its symbols at once under RTLD_NOW.
    return ::dlopen(name, RTLD_NOW);
}

void documentOfRichText(QTextDocument& document, const QString& text)
{
    document.setHtml(text);
}

void editorOfRichText(QTextEdit& editor, const QString& text)
{
    editor.setHtml(text);
}

void browserOfAFileByItsName(QTextBrowser& browser, const QString& path)
{
    // setSource loads the local file into the browser.
    browser.setSource(QUrl::fromLocalFile(path));
}

// Its text is taken as markup, whatever it looks like.
bool editorMadeWithItsText(const QString& text)
{
    const QTextEdit editor(text);
    return editor.document()->isEmpty();
}

void imageInsertedByItsName(QTextCursor& cursor, const QString& path)
{
    // The image is looked up by its name, which may be a file path.
    cursor.insertImage(path);
}

void imageInsertedByItsFormat(QTextCursor& cursor, const QString& path)
{
    QTextImageFormat image;
    image.setName(path);
    cursor.insertImage(image);
}

// A style sheet loads the pictures its url() names.
void styleSheetOfAWidget(QWidget& widget, const QString& sheet)
{
    widget.setStyleSheet(sheet);
}

void styleSheetOfTheProgram(QApplication& program, const QString& sheet)
{
    // The whole program's style sheet, under the same rule as a widget's.
    program.setStyleSheet(sheet);
}

bool bitmapByItsName(const QString& path)
{
    return !QBitmap(path).isNull();
}

bool recordedPictureByItsName(const QString& path)
{
    QPicture picture;
    return picture.load(path);
}

bool resourceFileByItsName(const QString& path)
{
    // registerResource opens the compiled resource file at path.
    return QResource::registerResource(path);
}

// None of these opens a file by its name.

void imageInsertedFromMemory(QTextCursor& cursor, const QImage& image)
{
    // The image comes from memory; the name is only the key the document stores it under.
    cursor.insertImage(image, QStringLiteral("picture"));
}

bool renamedByTheGate(const QString& from, const QString& to)
{
    // renameSharedFile is the gate's own rename.
    return renameSharedFile(from, to);
}

bool resizedOnceOpen(int fd)
{
    QFile file;
    // open on a descriptor takes no name; DontCloseHandle leaves fd open for the caller, and
    // resize works on the open file.
    return file.open(fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle) && file.resize(0);
}

void documentOfPlainText(QTextDocument& document, const QString& text)
{
    document.setPlainText(text);
}

bool openedOnADescriptor(int fd)
{
    QFile file;
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
}

int openedThroughTheGate(const QString& path)
{
    // openSharedFile's result carries the descriptor in fd.
    return openSharedFile(path, O_RDONLY).fd;
}

bool lookedAtAndRemoved(const QString& path)
{
    // Looks at and removes the file without opening it.
    return QFileInfo::exists(path) && QFile::remove(path);
}

bool portOpened(QSerialPort& port)
{
    // The port is opened by the name it was given beforehand, not by a path passed here.
    return port.open(QIODevice::ReadWrite);
}

QString textNamingFileCalls()
{
    // Call-like words inside a string literal, which must not count as calls.
    return QStringLiteral("could not fopen(x) nor QFile(path).open(QIODevice::ReadOnly)");
}

// Its vtable names QFile::open, which it does not override: no call.
class FileOfItsOwn : public QFile {
public:
    ~FileOfItsOwn() override;
};

// Defined out of line, the destructor keeps the class's vtable with this file.
FileOfItsOwn::~FileOfItsOwn() = default;

}  // namespace korvale::planted
