// Process set-up for large loads.
#pragma once

// On Linux with glibc: restarts the program once with glibc's malloc set to use transparent
// huge pages. A catalog of a million articles touches about 1.5 GB of fresh heap, and with
// 4 KiB pages the page faults cost more than reading the records. The setting is read only at
// process start, hence the restart; the environment is restored afterwards, so programs started
// from here see the user's own. Does nothing elsewhere, under the sanitizers, or when huge pages
// are switched off. Call it first thing in main().
// Also keeps every thread on glibc's main heap (one arena): the catalog is read on a pool
// thread, and in a heap of its own that thread loads a million articles about half again as
// slowly as the main thread does (measured: 6 s against 10 s, 4–7 s with one arena); the
// parallel export and sort lose little by sharing it. A user's own arena setting stands.
void UseHugePageHeap(char **argv);
