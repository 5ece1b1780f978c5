#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class QLineEdit;

namespace korvale {

class AbstractSerialPort;
class Identification;
class MeterPort;
class Program;
class RemoteNamesDatabase;

// The badge reader on a serial port of its own at the single station: the reader port
// ProxComm opened with the line settings of the reader type, the reader buffer ReaderInput
// filled by the port's events, and the decoders of the General RS232, HID 5352, Casi-Rusco
// and HID RW-400 readers, which identify the badge and so may end a running test and start
// the next. The main window owns the port, the buffer, the entry box, its Timer1 and the
// port check timer ProxCommCheckTimer, and forwards the entry box's and Timer1's events here.
//
// A complete reading is taken out of the buffer when it is complete and decoded as soon as
// no identification and no evaluation is running: a reading that arrives while an
// identification waits for an answer is decoded after it, on its own; one that arrives while
// the message that ended an identification shows is decoded at once.
class BadgeReader {
public:
    BadgeReader(Program& program, Identification& identification, MeterPort& meter, RemoteNamesDatabase& remote,
                AbstractSerialPort& proxComm, QTimer& timer1, QTimer& proxCommCheckTimer, QLineEdit& entryBox,
                QByteArray& readerInput);

    // Opens the reader port unless it is open already; a port that cannot be opened stays
    // closed without a word.
    void OpenProxComm();
    // Closes the reader port for good (the program ends).
    void CloseProxComm();

    // The reader's device went away: noted once in the operations file, then the port is
    // tried again with its own number and line settings every PortCheckSeconds (never when
    // that check is off) until it opens, which is noted too.
    void ProxCommLost();
    void ProxCommCheckTimer_Timer();

    // The receive event of ProxComm and the event of the reader's delay timer Timer1.
    void ProxComm_Receive();
    void Timer1_Timer();

    // Adds received bytes to ReaderInput. A reader that never completes a reading would grow
    // the buffer without end: bytes that would take it beyond ReaderInputLimit drop what is
    // pending and start it anew (only their newest ReaderInputLimit when they are more), which
    // is noted once in the operations file until the buffer is next emptied. The rest of such
    // a burst can still come in later events; what is pending from it is dropped too when the
    // reader has been quiet for ReaderQuietTime, so the next badge starts clean.
    static constexpr qsizetype ReaderInputLimit = 4096;
    static constexpr std::chrono::milliseconds ReaderQuietTime{1000};
    void appendReaderInput(const QByteArray& bytes);

    // The General RS232 reading in ReaderInput: a line of text. Also called for badge text
    // that came on the meter port shared with the reader.
    void HandleGeneralRS232Reading();
    // The HID 5352, Casi-Rusco and HID RW-400 readings in ReaderInput.
    void HandleProximityReading();

private:
    QByteArray takeReading();
    void decodeGeneralRS232Reading(const QByteArray& reading);
    void decodeDigitsWhenIdle(const QString& digits);
    void decodeHexReading(const QByteArray& reading);
    void HandleBitStreamBadgeReading(const QByteArray& frame);
    void startDelay(int milliseconds);
    std::optional<QString> cleanBadge(const QByteArray& trimmed);
    void closeRunningTest();
    void identifyBadgeNumber(quint64 number, const QString& remoteKey, bool bitStream);
    void showCommunicationsError(const QString& reading, qsizetype position);

    Program& m_program;
    Identification& m_identification;
    MeterPort& m_meter;
    RemoteNamesDatabase& m_remote;
    AbstractSerialPort& m_proxComm;
    QTimer& m_timer1;
    QLineEdit& m_entryBox;
    QByteArray& m_readerInput;
    bool m_overflowed = false;  // the buffer has overflowed since it was last empty
    std::chrono::milliseconds m_lastArrival{0};
    QTimer& m_proxCommCheckTimer;
    // The port's and the check timer's events reach the reader only while it lives.
    QObject m_receiver;
};

}  // namespace korvale
