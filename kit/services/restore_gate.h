#pragma once
// Bringing a backup of the store back replaces the store file and ends the process, so two
// restores (from one service or from two) must never overlap: each takes the process's one
// restore claim before it downloads and gives it back when it fails. A restore that succeeds keeps
// the claim until the process ends.
//
// Threading: main thread only.

namespace kit::services {

class RestoreClaim {
public:
    RestoreClaim() = default;
    ~RestoreClaim() { release(); }
    RestoreClaim(const RestoreClaim&) = delete;
    RestoreClaim& operator=(const RestoreClaim&) = delete;

    // Takes the process's claim; false (nothing held) while another claim holds it.
    bool acquire();
    void release();
    bool held() const { return held_; }

    // Whether any claim is held in the process.
    static bool restoreRunning();

private:
    bool held_ = false;
};

} // namespace kit::services
