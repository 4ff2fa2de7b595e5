// The work of one load on a pool thread: read the files into a new catalog, build the search
// texts and find the columns holding data. A plain function, so tests and benchmarks run it
// without a window.
#pragma once

#include "app/uDnSearch.h"
#include "catalog/DatanormModel.h"
#include "export/DnExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct TLoadResult
{
    std::unique_ptr<TDnCatalog> C; // null only when even the empty catalog could not be made
    TSearchTexts S;
    TDnCols WD;
    QString Err;            // empty on success, else the message for the user
    bool Abandoned = false; // stopped because nobody waits for the result any more
};

// Progress for the bar: percentage (0..96) and message.
using TLoadReport = std::function<void(int pct, const QString &msg)>;
// Asked at every progress report; true stops the load at once.
using TLoadStop = std::function<bool()>;

// Runs the load into r. Never throws: every failure, an allocation failure included, ends as
// r.Err; a stop ends as r.Abandoned with r.Err set too.
void RunLoad(const QStringList &files, TLoadResult &r, const TLoadReport &report,
             const TLoadStop &stop = {}) noexcept;

// The bar's share of the reader's 0..100: 0..90.
constexpr int ReaderPct(int pct)
{
    return pct * 9 / 10;
}

// Called on the load's thread after each progress report with the bar's value, so that tests
// can hold a load at a step; empty in the program.
using TLoadStepHook = std::function<void(int pct)>;
void SetLoadStepHook(TLoadStepHook hook);

// Loads started by a window whose completion has neither run nor been dropped yet (for tests).
int PendingLoads();

// Frees a catalog the window is done with (null: none) on a pool thread, since a million
// articles take about a second to free, and then gives the heap's free pages back to the system:
// glibc keeps them otherwise, as much again as the catalog shown. Called on the main thread once
// a load's completion has freed or handed over everything else it replaces.
void ReleaseCatalog(std::unique_ptr<TDnCatalog> cat);
// Called by each ReleaseCatalog on its caller's thread, so that tests can count the releases;
// empty in the program.
void SetReleaseCatalogHook(std::function<void()> hook);
