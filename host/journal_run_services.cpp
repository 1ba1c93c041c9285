/*
 * Carries out the run loop's services through the journal. Runs are numbered and confirmed before
 * they start, while the dialog's settings and the search for another copy are answered as entries.
 * Settings travel as raw record bytes and are copied back into the host's records.
 */
#include "host/journal_run_services.h"

#include <algorithm>

namespace bm::host {

namespace {

template <typename Record>
std::string Text(const Record& record) {
    return {record.begin(), record.end()};
}

// A recorded record of another size (a damaged file) leaves the record as it is.
template <typename Record>
void Take(Record& record, const std::string& text) {
    if (text.size() == record.size()) std::copy(text.begin(), text.end(), record.begin());
}

}  // namespace

void JournalRunServices::performRun(AppHost& host) {
    // Counted up first, so runs start at 1, and confirmed ahead of the run so that the marker
    // precedes the run's own entries.
    journal_.confirm(core::RecordEntry{core::RecordKind::RunStart, {++runs_}, {}});
    inner_.performRun(host);
}

void JournalRunServices::showConfigDialog(AppHost& host) {
    if (!journal_.replaying()) {
        journal_.pause(true);
        inner_.showConfigDialog(host);
        journal_.pause(false);
    }
    SettingsRecords& settings = host.settings;
    // Asked after the dialog has closed, so the lambda reads the settings it left.
    const core::RecordEntry entry = journal_.answer(core::RecordEntry{core::RecordKind::DialogSettings, {}, {}}, [&settings] {
        return core::RecordEntry{core::RecordKind::DialogSettings, {}, {Text(settings.game), Text(settings.sound), Text(settings.graphics)}};
    });
    // Recording, this copies the same bytes back and changes nothing.
    Take(settings.game, entry.texts[0]);
    Take(settings.sound, entry.texts[1]);
    Take(settings.graphics, entry.texts[2]);
}

std::optional<std::string> JournalRunServices::restoreOtherInstance() {
    const core::RecordEntry entry = journal_.answer(core::RecordEntry{core::RecordKind::OtherInstance, {}, {}}, [this] {
        const std::optional<std::string> user = inner_.restoreOtherInstance();
        return core::RecordEntry{core::RecordKind::OtherInstance, {user.has_value()}, {user.value_or("")}};
    });
    // The flag separates finding no other copy from restoring one whose user name is empty.
    if (entry.numbers[0] == 0) return std::nullopt;
    return entry.texts[0];
}

}  // namespace bm::host
