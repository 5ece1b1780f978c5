#pragma once

#include "IdentStation.h"
#include "station/ui/BadgeReader.h"
#include "station/ui/RS232Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace korvale::test {

// A single station with a badge reader of type `reader` on a fake reader port (opened as
// start-up opens it), the entry box, the reader's delay timer and the reader buffer, and four
// employees: Jane Doe (badge 12345), Al Smith (A555), Bo Lee (00177) and Cy Roe (1000001).
// The texts the entry box showed are kept, each change once.
class ReaderStation : public IdentStation {
public:
    explicit ReaderStation(qint16 reader)
        : readerPort(clock)
    {
        program.settings.BarCodeFlag = reader;
        program.settings.ProximityComport = 2;
        program.settings.EmployeeSelectionType = 2;
        ApplyEmployeeSelectionType(program.settings, program.settings.EmployeeSelectionType);
        timer1.setSingleShot(true);
        badgeReader = std::make_unique<BadgeReader>(program, *identification, *meter, remote, readerPort, timer1,
                                                    proxCommCheckTimer, box, readerInput);
        QObject::connect(&readerPort, &AbstractSerialPort::received, [this] { badgeReader->ProxComm_Receive(); });
        QObject::connect(&box, &QLineEdit::textChanged, [this](const QString& text) {
            if (!text.isEmpty() && (shown.isEmpty() || shown.back() != text))
                shown.append(text);
        });
        writeNames({EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("12345").build(),
                    EmployeeBuilder().names("Smith", "Al").id("QA-55").badge("A555").build(),
                    EmployeeBuilder().names("Lee", "Bo").id("QA-7").badge("00177").build(),
                    EmployeeBuilder().names("Roe", "Cy").id("QA-8").badge("1000001").build()});
        badgeReader->OpenProxComm();
    }

    ~ReaderStation() { badgeReader.reset(); }

    // Bytes from the reader, in one receive event.
    void scan(const QByteArray& bytes) { readerPort.inject(bytes); }

    // The decoding the delay timer would start, when it is running.
    void timerFires()
    {
        ASSERT_TRUE(timer1.isActive());
        badgeReader->Timer1_Timer();
        EXPECT_FALSE(timer1.isActive());
    }

    // The name in the open test window; empty without one.
    QString testWindowName() const
    {
        const RS232Form* window = meter->testWindow();
        return window ? window->NameLabel->text() : QString();
    }

    FakeSerialPort readerPort;
    QTimer timer1;
    QTimer proxCommCheckTimer;
    QLineEdit box;
    QByteArray readerInput;
    QStringList shown;
    std::unique_ptr<BadgeReader> badgeReader;
};

}  // namespace korvale::test
