// Inside the catalog queries.
#pragma once

#include <QString>

// Unit names: UN/ECE codes (and DATANORM 5 only codes) to German names.
QString UnitCodeName(const QString &code, bool dn5);
