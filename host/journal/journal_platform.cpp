/*
 * Puts a journal between the game and a real platform. A journaled call builds an entry with the
 * question's values, hands it over with a callable that asks the real platform, and decodes
 * whatever entry comes back, so recording and replaying run through the same code. The window
 * system wraps the windows and joysticks it creates, and all wrappers share one journal, which
 * makes the order of calls across them the order of the recording. Each answer repeats its
 * question's values first and appends the results, and the decoding relies on those positions.
 */
#include "host/journal/journal_platform.h"

#include <utility>

namespace bm::host {

namespace {

using platform::JoystickCaps;
using platform::JoystickPosition;
using platform::WindowMessage;

core::RecordEntry Entry(core::RecordKind kind, std::vector<std::uint64_t> numbers = {}, std::vector<std::string> texts = {}) {
    return core::RecordEntry{kind, std::move(numbers), std::move(texts)};
}

// Signed values are held as their 32-bit pattern: -5 becomes 4294967291, not a 64-bit
// sign-extended number, and `Signed` turns it back into -5. Both directions must be used together.
std::uint64_t Word(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t Signed(std::uint64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Only the last part of the path goes into an entry, so "data/a.bin" and "other/a.bin" count as
// the same file and the game's folder may differ between recording and replay. A path without a
// slash is kept whole.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

core::RecordEntry MessageEntry(const std::optional<WindowMessage>& message) {
    // An empty queue is recorded as well, so the replay's message loop ends at the same call as
    // the recorded one.
    if (!message) return Entry(core::RecordKind::NoMessage);
    // In the order of core::MessageNumber.
    return Entry(core::RecordKind::Message, {static_cast<std::uint64_t>(message->kind), message->key, message->wasDown,
                                             Word(message->x), Word(message->y), Word(message->button),
                                             message->minimized});
}

std::optional<WindowMessage> MessageOf(const core::RecordEntry& entry) {
    // This comes first because a NoMessage entry carries no numbers to read.
    if (entry.kind == core::RecordKind::NoMessage) return std::nullopt;
    WindowMessage message;
    message.kind = static_cast<platform::MessageKind>(entry.numbers[core::kMessageKind]);
    message.key = static_cast<std::uint8_t>(entry.numbers[core::kMessageKey]);
    message.wasDown = entry.numbers[core::kMessageWasDown] != 0;
    message.x = Signed(entry.numbers[core::kMessageX]);
    message.y = Signed(entry.numbers[core::kMessageY]);
    message.button = Signed(entry.numbers[core::kMessageButton]);
    message.minimized = entry.numbers[core::kMessageMinimized] != 0;
    return message;
}

// The text is built from a range, so zero bytes inside a registry value are kept and its length
// survives the round trip.
std::string BytesText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// The joystick: replaying, there is no device behind it at all.
class JournalJoystick : public platform::Joystick {
public:
    JournalJoystick(std::unique_ptr<platform::Joystick> inner, InputJournal& journal)
        : inner_(std::move(inner)), journal_(journal) {}

    std::optional<JoystickPosition> position() override {
        // The first number tells whether there was a reading. A failed one still fills all five
        // places with zeros, so {0, 0, 0, 0, 0} becomes no position, while {1, 0, 0, 0, 0} is a
        // real reading at zero.
        const core::RecordEntry entry = journal_.answer(Entry(core::RecordKind::JoystickPosition), [this] {
            const auto live = inner_ ? inner_->position() : std::nullopt;
            if (!live) return Entry(core::RecordKind::JoystickPosition, {0, 0, 0, 0, 0});
            return Entry(core::RecordKind::JoystickPosition, {1, live->x, live->y, live->z, live->buttons});
        });
        if (entry.numbers[0] == 0) return std::nullopt;
        return JoystickPosition{static_cast<std::uint32_t>(entry.numbers[1]), static_cast<std::uint32_t>(entry.numbers[2]),
                                static_cast<std::uint32_t>(entry.numbers[3]), static_cast<std::uint32_t>(entry.numbers[4])};
    }

    JoystickCaps caps() override {
        const core::RecordEntry entry = journal_.answer(Entry(core::RecordKind::JoystickCaps), [this] {
            // Without a device the limits are the defaults of an empty `JoystickCaps`. The six
            // numbers are written in the order the return statement reads them, and the two must
            // change together.
            const JoystickCaps live = inner_ ? inner_->caps() : JoystickCaps{};
            return Entry(core::RecordKind::JoystickCaps, {live.xMin, live.xMax, live.yMin, live.yMax, live.zMin, live.zMax});
        });
        auto at = [&entry](std::size_t i) { return static_cast<std::uint32_t>(entry.numbers[i]); };
        return JoystickCaps{at(0), at(1), at(2), at(3), at(4), at(5)};
    }

private:
    // Null when the replay's recorded answer said the joystick opened, since no real device was
    // asked; hence the checks before each use.
    std::unique_ptr<platform::Joystick> inner_;
    InputJournal& journal_;
};

// The game window: the real one is drawn in either way; replaying, its messages are taken out
// and dropped (the recorded ones stand in for them), and nothing of it is changed but drawing.
class JournalGameWindow : public platform::GameWindow {
public:
    JournalGameWindow(std::unique_ptr<platform::GameWindow> inner, InputJournal& journal)
        : inner_(std::move(inner)), journal_(journal) {}

    std::optional<WindowMessage> nextMessage() override {
        if (replaying()) {
            // The real queue is emptied before every recorded answer, so input to the replay's
            // window never reaches the game and does not pile up.
            while (inner_->nextMessage()) {
            }
        }
        // The question has no values of its own. When recording, each call takes one message at
        // most from the real window.
        const core::RecordEntry entry =
            journal_.answer(Entry(core::RecordKind::Message), [this] { return MessageEntry(inner_->nextMessage()); });
        return MessageOf(entry);
    }

    // Replaying, the next recorded message is already there.
    void waitMessage() override {
        // `nextMessage` empties the real queue in a replay, so a real wait could block until
        // somebody touched the window. The wait yields no answer, so nothing is journaled.
        if (!replaying()) inner_->waitMessage();
    }

    void cursorPosition(std::int32_t& x, std::int32_t& y) override {
        // Coordinates pass through `Word` because they can be negative, as on a monitor to the
        // left of the main one.
        const core::RecordEntry entry = journal_.answer(Entry(core::RecordKind::Cursor), [this] {
            std::int32_t liveX = 0;
            std::int32_t liveY = 0;
            inner_->cursorPosition(liveX, liveY);
            return Entry(core::RecordKind::Cursor, {Word(liveX), Word(liveY)});
        });
        x = Signed(entry.numbers[0]);
        y = Signed(entry.numbers[1]);
    }

    void setCursorPosition(std::int32_t x, std::int32_t y) override {
        // Skipping the move leaves the user's pointer alone and changes nothing for the game,
        // whose cursor readings come from the recording.
        if (!replaying()) inner_->setCursorPosition(x, y);
    }
    void setCapture(bool captured) override {
        if (!replaying()) inner_->setCapture(captured);
    }

    bool mousePresent() override {
        // Yes-or-no answers are held as 0 or 1 and turned back by comparing with zero.
        return journal_.answer(Entry(core::RecordKind::MousePresent), [this] {
            return Entry(core::RecordKind::MousePresent, {inner_->mousePresent()});
        }).numbers[0] != 0;
    }

    bool capsLockOn() override {
        return journal_.answer(Entry(core::RecordKind::CapsLock), [this] {
            return Entry(core::RecordKind::CapsLock, {inner_->capsLockOn()});
        }).numbers[0] != 0;
    }

    std::optional<std::uint8_t> layoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr) override {
        const core::RecordEntry entry =
            journal_.answer(Entry(core::RecordKind::LayoutCharacter, {virtualKey, shift, altGr}), [&] {
                const auto live = inner_->layoutCharacter(virtualKey, shift, altGr);
                return Entry(core::RecordKind::LayoutCharacter, {virtualKey, shift, altGr, live.has_value(), live.value_or(0)});
            });
        if (entry.numbers[3] == 0) return std::nullopt;
        return static_cast<std::uint8_t>(entry.numbers[4]);
    }

    void restoreAndRaise() override {
        if (!replaying()) inner_->restoreAndRaise();
    }
    void minimize() override {
        if (!replaying()) inner_->minimize();
    }
    // A replay shows its frames as the recording did: the recorded toggles switch it too.
    void setFullScreen(bool fullScreen) override { inner_->setFullScreen(fullScreen); }
    // The real handle is passed on in both cases, so its value can differ between recording and
    // replay.
    void* nativeHandle() override { return inner_->nativeHandle(); }

private:
    // A paused replay counts as live: messages are then taken from the real window, and cursor,
    // capture and minimize calls reach it.
    bool replaying() const { return journal_.replaying() && journal_.active(); }

    std::unique_ptr<platform::GameWindow> inner_;
    InputJournal& journal_;
};

// Wraps what it creates, so that later questions to a window or joystick reach the same journal as
// the questions asked here.
class JournalWindowSystem : public platform::WindowSystem {
public:
    JournalWindowSystem(platform::WindowSystem& inner, InputJournal& journal) : inner_(inner), journal_(journal) {}

    // The real window in both cases: a replay draws too. Both processes must have had one.
    std::unique_ptr<platform::GameWindow> createWindow(bool fullScreen) override {
        // The window is created first because the fact to confirm is whether that worked. A replay
        // where this differs from the recording stops at the next line.
        std::unique_ptr<platform::GameWindow> window = inner_.createWindow(fullScreen);
        journal_.confirm(Entry(core::RecordKind::WindowCreated, {window != nullptr}));
        // A window made while the journal is paused is returned bare and stays outside the journal
        // for its whole life, even after the pause ends.
        if (!window || !journal_.active()) return window;
        return std::make_unique<JournalGameWindow>(std::move(window), journal_);
    }

    unsigned joystickCount() override {
        // A replay gets the recorded count, so a recording made with a joystick also plays on a
        // machine that has none.
        return static_cast<unsigned>(journal_.answer(Entry(core::RecordKind::JoystickCount), [this] {
            return Entry(core::RecordKind::JoystickCount, {inner_.joystickCount()});
        }).numbers[0]);
    }

    std::unique_ptr<platform::Joystick> openJoystick(unsigned device) override {
        // Like a window made during a pause, a joystick opened then is not wrapped.
        if (!journal_.active()) return inner_.openJoystick(device);
        // An entry can say only whether the device opened, not carry it, so the callable leaves
        // the device here. In a replay the callable is not run and this stays null.
        std::unique_ptr<platform::Joystick> live;
        const core::RecordEntry entry = journal_.answer(Entry(core::RecordKind::JoystickOpen, {device}), [&] {
            live = inner_.openJoystick(device);
            return Entry(core::RecordKind::JoystickOpen, {device, live != nullptr});
        });
        // The recorded flag decides, not `live`: a replay with 1 here returns a wrapper around no
        // device, and its positions and limits come from the recording.
        if (entry.numbers[1] == 0) return nullptr;
        return std::make_unique<JournalJoystick>(std::move(live), journal_);
    }

    // The game's own look is the same in both processes: it comes from its archives.
    void setGameLook(const std::string& title, platform::IconImage icon) override {
        inner_.setGameLook(title, std::move(icon));
    }

    // What the video device asks to fit its output to the screen (it differs between backends),
    // and the settings dialog's questions: the replaying machine's own.
    std::optional<platform::DisplayMode> desktopMode() override { return inner_.desktopMode(); }
    std::optional<std::string> joystickName(unsigned device) override { return inner_.joystickName(device); }
    std::string keyName(std::uint8_t virtualKey) override { return inner_.keyName(virtualKey); }
    std::unique_ptr<platform::GameWindow> createTestWindow() override { return inner_.createTestWindow(); }
    // Handed on unwrapped, so a replay draws through the real presenter and renderer.
    std::unique_ptr<platform::FramePresenter> createFramePresenter() override { return inner_.createFramePresenter(); }
    std::unique_ptr<platform::QuadRenderer> createQuadRenderer() override { return inner_.createQuadRenderer(); }

private:
    platform::WindowSystem& inner_;
    InputJournal& journal_;
};

// One registry root. Replaying, values come from the recording and nothing is written: a
// replay leaves the player's settings and scores as they are.
class JournalRegistry : public platform::Registry {
public:
    JournalRegistry(platform::Platform& inner, platform::RegistryRoot root, InputJournal& journal)
        : inner_(inner), root_(root), journal_(journal) {}

    bool createKey(const std::string& key) override {
        // The root and key are compared with the recording; the result is appended as the second
        // number, as in {0, 1} for a key created under the current user.
        return journal_.answer(Entry(core::RecordKind::RegistryCreateKey, {rootNumber()}, {key}), [&] {
            return Entry(core::RecordKind::RegistryCreateKey, {rootNumber(), live().createKey(key)}, {key});
        }).numbers[1] != 0;
    }

    std::optional<platform::RegistryValue> query(const std::string& key, const std::string& name) override {
        const core::RecordEntry entry = journal_.answer(Entry(core::RecordKind::RegistryQuery, {rootNumber()}, {key, name}), [&] {
            const auto value = live().query(key, name);
            // A missing value keeps the shape of a found one, with zeros and an empty text. The
            // flag in the second number is what tells it from a value that exists but has no
            // bytes.
            if (!value) return Entry(core::RecordKind::RegistryQuery, {rootNumber(), 0, 0}, {key, name, ""});
            return Entry(core::RecordKind::RegistryQuery, {rootNumber(), 1, static_cast<std::uint32_t>(value->type)},
                         {key, name, BytesText(value->bytes)});
        });
        // The type and bytes mean something only after this check.
        if (entry.numbers[1] == 0) return std::nullopt;
        const std::string& bytes = entry.texts[2];
        return platform::RegistryValue{static_cast<platform::RegistryType>(entry.numbers[2]),
                                       std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
    }

    platform::RegistryWrite set(const std::string& key, const std::string& name, const platform::RegistryValue& value) override {
        // The type and bytes being written belong to the question, so a replay whose scripts store
        // something else, such as another score, diverges at this call instead of passing
        // unnoticed.
        const std::vector<std::uint64_t> question{rootNumber(), static_cast<std::uint32_t>(value.type)};
        const std::vector<std::string> texts{key, name, BytesText(value.bytes)};
        const std::uint64_t written = journal_.answer(Entry(core::RecordKind::RegistrySet, question, texts), [&] {
            // `this->` is needed because the local variable `live` already hides the method of
            // that name in its own initializer.
            const auto live = static_cast<std::uint64_t>(this->live().set(key, name, value));
            return Entry(core::RecordKind::RegistrySet, {question[0], question[1], live}, texts);
        }).numbers[2];
        // The number is cast only when it is no larger than `TooLarge`; anything above that is
        // reported as `Failed`, so a stray number does not become an unknown enumerator.
        return written <= static_cast<std::uint64_t>(platform::RegistryWrite::TooLarge)
                   ? static_cast<platform::RegistryWrite>(written)
                   : platform::RegistryWrite::Failed;
    }

private:
    // The recording uses its own numbers, 0 for the current user and 1 otherwise, so it does not
    // depend on how the enum is numbered. Changing them would make existing recordings diverge.
    std::uint64_t rootNumber() const { return root_ == platform::RegistryRoot::CurrentUser ? 0 : 1; }
    // Called only from the callables given to the journal, so an active replay does not look up
    // the real root at all.
    platform::Registry& live() { return inner_.registry(root_); }

    platform::Platform& inner_;
    platform::RegistryRoot root_;
    InputJournal& journal_;
};

// The platform and the journal are kept by reference and must outlive this object. The window
// system is fetched once, here, while the registry wrappers look up their root at each live call.
JournalPlatform::JournalPlatform(platform::Platform& inner, InputJournal& journal)
    : inner_(inner),
      journal_(journal),
      windows_(std::make_unique<JournalWindowSystem>(inner.windowSystem(), journal)),
      currentUser_(std::make_unique<JournalRegistry>(inner, platform::RegistryRoot::CurrentUser, journal)),
      localMachine_(std::make_unique<JournalRegistry>(inner, platform::RegistryRoot::LocalMachine, journal)) {}

JournalPlatform::~JournalPlatform() = default;

// The archives are the game: both processes must read the same bytes.
std::unique_ptr<platform::MappedRegion> JournalPlatform::mapFile(const std::string& path) {
    // The file is mapped for real in a replay too. The journal only compares presence, size and
    // checksum, and the game reads the bytes from this region.
    std::unique_ptr<platform::MappedRegion> region = inner_.mapFile(path);
    // A missing file goes on as an empty span, so its absence is recorded as {0, 0, checksum of no
    // bytes} and must be repeated in the replay.
    const std::span<const std::uint8_t> bytes = region ? region->bytes() : std::span<const std::uint8_t>{};
    journal_.confirm(Entry(core::RecordKind::Archive, {region != nullptr, bytes.size(), core::ContentChecksum(bytes)},
                           {FileName(path)}));
    return region;
}

platform::Registry& JournalPlatform::registry(platform::RegistryRoot root) {
    // During a pause callers get the real registry. A wrapper obtained earlier acts the same way
    // then, because the paused journal runs the live callable, and its writes reach the real
    // registry even in a replay.
    if (!journal_.active()) return inner_.registry(root);
    return root == platform::RegistryRoot::CurrentUser ? *currentUser_ : *localMachine_;
}

std::uint32_t JournalPlatform::clockMs() {
    // The 32-bit reading is widened for the entry and narrowed back without loss. In a replay this
    // call may take a while, since the journal's pacer can wait before it returns.
    return static_cast<std::uint32_t>(journal_.answer(Entry(core::RecordKind::Clock), [this] {
        return Entry(core::RecordKind::Clock, {inner_.clockMs()});
    }).numbers[0]);
}

std::string JournalPlatform::userName() {
    // The answer is a text and the entry has no numbers, so a replay shows the recorded name
    // whoever is logged in.
    return journal_.answer(Entry(core::RecordKind::UserName), [this] {
        return Entry(core::RecordKind::UserName, {}, {inner_.userName()});
    }).texts[0];
}

std::uint64_t JournalPlatform::performanceCounter() {
    // The counter fills all 64 bits of the number, so no narrowing may be added here.
    return journal_.answer(Entry(core::RecordKind::Counter), [this] {
        return Entry(core::RecordKind::Counter, {inner_.performanceCounter()});
    }).numbers[0];
}

std::uint64_t JournalPlatform::performanceFrequency() {
    // Recorded along with the counter because its ticks give a time only with the frequency of the
    // machine they were read on.
    return journal_.answer(Entry(core::RecordKind::CounterFrequency), [this] {
        return Entry(core::RecordKind::CounterFrequency, {inner_.performanceFrequency()});
    }).numbers[0];
}

platform::WindowSystem& JournalPlatform::windowSystem() {
    // The choice is made at each call, so a caller that asks during a pause gets the real window
    // system, and what it creates stays outside the journal.
    if (!journal_.active()) return inner_.windowSystem();
    return *windows_;
}

std::unique_ptr<platform::SharedLibrary> JournalPlatform::openLibrary(const std::string& path) {
    // No library opens while the journal is active, in a recording as well as in a replay. Both
    // processes therefore see the same result, and no library code gets its own answers past the
    // journal. Callers must cope with null.
    if (journal_.active()) return nullptr;
    return inner_.openLibrary(path);
}

}  // namespace bm::host
