// A file-size limit for the life of the object: writes beyond it fail as on a full disk, also
// for root. SIGXFSZ is ignored meanwhile, so the write returns an error instead of ending the
// test. Unix only (RLIMIT_FSIZE).
#pragma once

#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &FSaved) != 0)
            return;
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = FSaved;
        small.rlim_cur = bytes;
        FActive = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TFileSizeLimit()
    {
        if (FActive)
            setrlimit(RLIMIT_FSIZE, &FSaved);
        if (FOldHandler != SIG_ERR)
            std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
    bool Active() const { return FActive; }

private:
    rlimit FSaved{};
    void (*FOldHandler)(int) = SIG_ERR;
    bool FActive = false;
};
