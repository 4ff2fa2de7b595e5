// Writes synthetic DATANORM deliveries of any size for the benchmarks.
#pragma once

#include "catalog/DatanormModel.h"

// Writes DATANORM.001, DATPREIS.001, DATANORM.WRG and DATANORM.RAB with `articles` articles into
// the folder `dir` (created when missing) and returns the paths written.
QStringList GenerateDelivery(const QString &dir, int articles, TDnFormat format = dfDN5);

// The benchmarks' delivery of `articles` articles: in `dir`, or when that is empty in
// bench-data/dn5-N (dn4-N) of the source tree. It is generated when missing or when `regenerate`
// is set, with a line on standard output. Returns the paths of its files.
QStringList BenchDelivery(QString dir, int articles, TDnFormat format, bool regenerate = false);
