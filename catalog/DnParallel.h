// Work spread over Qt's global thread pool.
#pragma once

#include <QtGlobal>

#include <functional>

// Runs work(0) … work(chunks - 1) on the global thread pool and returns when every chunk has
// ended. The first exception thrown by a chunk is rethrown here; chunks not yet started by then
// are skipped.
void RunParallel(qsizetype chunks, const std::function<void(qsizetype)> &work);
