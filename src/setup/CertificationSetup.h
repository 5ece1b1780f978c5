#pragma once

#include "setup/SetupInput.h"

#include <QString>

namespace korvale {

struct Settings;

// The boxes and options of the certification setup window. `Access` is the option
// selected: ExpiredAccess::Always, Never or WithPassword.
struct CertificationFields {
    QString WarningDays;
    QString WarningInterval;
    qint16 Access = 0;
    QString AccessPassword;
    QString DataBasePath;
    QString RetrainingMonths;

};

// The boxes at load; an access mode outside the three shows as "always".
CertificationFields CertificationFieldsOf(const Settings& settings);

// OK: stores every box. A day box that holds no number, or one too large, keeps its
// setting; the retraining months are kept within 1 to 60 (0 or less is the usual 12), as the
// training report and the certification update use them at once. The messages in order.
SetupMessages StoreCertification(Settings& settings, const CertificationFields& fields);

}  // namespace korvale
