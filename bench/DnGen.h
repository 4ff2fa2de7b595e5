// Writes synthetic DATANORM deliveries of any size for the benchmarks.
#pragma once

#include "catalog/DatanormModel.h"

// Writes DATANORM.001, DATPREIS.001, DATANORM.WRG and DATANORM.RAB with `articles` articles into
// the folder `dir` (created when missing) and returns the paths written.
QStringList GenerateDelivery(const QString &dir, int articles, TDnFormat format = dfDN5);
