// Inside the header reader.
#pragma once

#include <QString>
#include <QStringView>

// The parts of a fixed-column text (separated by three or more blanks) joined with " · ".
QString JoinSpacedParts(QStringView text);
