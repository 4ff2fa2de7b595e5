// Inside the long-text assembly.
#pragma once

#include <QStringList>

// The lines with their placeholders filled from values.
QStringList FillPlaceholders(const QStringList &lines, const QStringList &values);
