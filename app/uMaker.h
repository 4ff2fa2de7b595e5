// The maker of QUELVO as shown in the footer, the help menu and the about box.
#pragma once

#include <QString>

inline const QString MakerName = QStringLiteral("Feldweg Software GmbH");
inline const QString MakerStreet = QStringLiteral("Am Feldweg 7");
inline const QString MakerTown = QStringLiteral("12345 Musterstadt");
inline const QString MakerPhone = QStringLiteral("+49 30 1234 5678");
inline const QString MakerMail = QStringLiteral("info@quelvo.example");
// A secure web address; the ".example" domain is reserved and never resolves to a real site.
inline const QString MakerWeb = QStringLiteral("https://www.quelvo.example");
// The web address without its scheme, as the footer, the help menu and the about box show it.
inline const QString MakerWebShort = QStringLiteral("www.quelvo.example");
// Program name and version of the footer and the about box; the version is the project's
// (CMakeLists.txt).
inline const QString AppVersionText = QStringLiteral("QUELVO " QUELVO_VERSION);
