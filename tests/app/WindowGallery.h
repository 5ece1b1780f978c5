#pragma once

#include "FakeSerialPort.h"
#include "TestProgram.h"
#include "platform/UserInteraction.h"
#include "reports/ui/ReportPrinter.h"

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace korvale {
class NameForm;
}

namespace korvale::test {

// A printer that prints nothing: its dialog is always cancelled.
class NoPrinter final : public ReportPrinter {
public:
    std::optional<int> chooseCopies(QWidget*, const QString&) override { return std::nullopt; }
    QPrinter& nextJob() override { return m_printer; }

private:
    QPrinter m_printer;
};

// A single station to open the program's windows on, in its own program folder: fake serial
// ports, the meter simulator on, the help texts of the program and a few employees, one of
// them with a long name. With `planted` given, every text the windows take from data (names,
// ID and work group, station names, the company's name in titles, messages, schedule, log and
// report lines) is that text instead.
class GalleryStation {
public:
    explicit GalleryStation(const QString& planted = {});
    ~GalleryStation();
    GalleryStation(const GalleryStation&) = delete;
    GalleryStation& operator=(const GalleryStation&) = delete;

    FakeSerialPort& meterPort();

    // The text from data: `usual`, or the planted text.
    QString fromData(const QString& usual) const;

    const QString planted;
    TestProgram t;
    Program& program = t.program;
    NoPrinter printer;
    std::unique_ptr<NameForm> form;
};

// The windows a scene shows together. Destroying the scene closes them.
class Scene {
public:
    virtual ~Scene() = default;
    // The scene's windows that are shown, in the order they opened.
    virtual std::vector<QWidget*> windows() const = 0;
};

// One row of the gallery: a window of the program (or windows that are shown together) and
// how the program opens it, with the content a user meets there, and what else its windows
// must show as they should (the scheduler's headings over their columns), one line per fault.
struct GalleryEntry {
    QString name;  // also the file name of its picture
    std::function<std::unique_ptr<Scene>(GalleryStation&)> open;
    std::function<QStringList(const std::vector<QWidget*>&)> layoutFaults{};
};

// Every window of the program.
const std::vector<GalleryEntry>& WindowGallery();

// The windows of the test running at the station, as they stand. Destroying the scene ends
// the test.
std::unique_ptr<Scene> RunningTest(GalleryStation& station);

// The message window as ShowMessage and the station's direct messages show it.
std::unique_ptr<Scene> MessageWindow(GalleryStation& station, const MessageWindowRequest& request);

}  // namespace korvale::test
