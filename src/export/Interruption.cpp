#include "export/Interruption.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace fixtally {

namespace {

// A signal handler reaches nothing but process-wide state, so the registry of temporary
// files is the one piece of it here: fixed slots, written by the thread that owns a file
// and only read by the handler, which runs on top of that thread.
constexpr int SlotCount = 32;
constexpr std::size_t PathRoom = 4096;

enum SlotState : int { Free = 0, Filling = 1, Held = 2 };

struct Slot {
    std::atomic<int> State{Free};
    char Path[PathRoom];
};

Slot Slots[SlotCount];
const char* ProgramName = "fixtally";

void WriteAll(const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written <= 0) return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

extern "C" void OnInterrupt(int signal) {
    RemoveTemporaryFiles();
    WriteAll(ProgramName, std::strlen(ProgramName));
    static constexpr char Tail[] = ": interrupted\n";
    WriteAll(Tail, sizeof Tail - 1);
    ::_exit(InterruptedExitCode(signal));
}

} // namespace

void InstallInterruptHandlers(const char* name) {
    ProgramName = name;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A shell that started us in the background with the signal ignored keeps it so.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int InterruptedExitCode(int signal) {
    return 128 + signal;
}

int RememberTemporaryFile(std::string_view path) {
    if (path.empty() || path.size() >= PathRoom) return -1;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (!Slots[i].State.compare_exchange_strong(expected, Filling)) continue;
        std::memcpy(Slots[i].Path, path.data(), path.size());
        Slots[i].Path[path.size()] = '\0';
        Slots[i].State.store(Held);
        return i;
    }
    return -1;
}

void ForgetTemporaryFile(int ticket) {
    if (ticket >= 0 && ticket < SlotCount) Slots[ticket].State.store(Free);
}

void RemoveTemporaryFiles() {
    for (Slot& slot : Slots)
        if (slot.State.load() == Held) ::unlink(slot.Path);
}

int TemporaryFileCount() {
    int count = 0;
    for (const Slot& slot : Slots) count += slot.State.load() == Held ? 1 : 0;
    return count;
}

} // namespace fixtally
