#pragma once

#include "host/journal/input_journal.h"
#include "host/process_entry.h"

namespace bm::host {

// The run loop's services while a process is recorded or replayed. Each run is announced in
// the journal, so a recording covers every run of its process (restarts included). The settings
// dialog between runs is not a game's input: recording, the journal pauses while it is open and
// then writes down the settings it left; replaying, the dialog is not shown and those settings
// are taken instead. Whether another running copy was restored is recorded too, and a replay
// never asks one.
class JournalRunServices : public RunServices {
public:
    JournalRunServices(RunServices& inner, InputJournal& journal) : inner_(inner), journal_(journal) {}

    void performRun(AppHost& host) override;
    void showConfigDialog(AppHost& host) override;
    std::optional<std::string> restoreOtherInstance() override;

private:
    RunServices& inner_;
    InputJournal& journal_;
    std::uint32_t runs_ = 0;
};

}  // namespace bm::host
