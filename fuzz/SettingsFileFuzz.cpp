// Feeds arbitrary settings files to the item reader and checks that whatever it reads, the
// writer's file reads back to itself: the two walk one table and must keep agreeing.
#include "FuzzCheck.h"

#include "common/Settings.h"
#include "common/SettingsFile.h"
#include "common/SettingsReading.h"
#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

using namespace korvale;
using korvale::fuzz::require;

namespace {

Settings defaults()
{
    Settings settings;
    SetSettingsDefaults(settings);
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = decodeText(bytes, CodePage::Windows1252);

    Settings read = defaults();
    StagedSettings staged;
    ReadSettingsItems(text, read, staged);
    require(read.NumberOfRemoteMeters >= 0 && read.NumberOfRemoteMeters <= MaxRemoteMeters,
            "the number of stations is out of range", text);

    const QString written = SettingsFileText(read);
    Settings reread = defaults();
    StagedSettings restaged;
    require(ReadSettingsItems(written, reread, restaged) == SettingsFileRead::Complete,
            "a written file does not read to its end", written);
    require(SettingsFileText(reread) == written, "a written file does not read back as written", written);
    return 0;
}
