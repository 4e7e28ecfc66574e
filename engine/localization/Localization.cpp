/*
 * Loads the string tables on a worker thread and answers text requests from them on the main
 * thread. A first request or initialization call moves the service from NotStarted to Loading; the
 * loader puts its catalog in a shared slot and posts a delivery, which moves it to Ready,
 * completes the initialization handle and then the waiting texts. Texts asked for after that are
 * looked up at once, but their handles still complete through the queue. The slot is the only data
 * the loader shares with the service, so it alone has a mutex.
 */
#include "engine/localization/Localization.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/localization/LocaleCatalog.h"
#include "engine/text/TextServices.h"

#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace engine {

using localization_detail::OperationState;

namespace {

// Resolves the locale list file and takes its parent, so "/x/localization/locales.txt" gives
// "/x/localization". An empty path means that no engine is running or that the file was not found.
std::filesystem::path FindRootInAssets() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        return {};
    }
    const std::string path = engine->ResolveAssetPath(std::string(Localization::ASSET_FOLDER) +
                                                      "/" + Localization::LOCALES_FILE);
    return path.empty() ? std::filesystem::path() : std::filesystem::path(path).parent_path();
}

} // namespace

struct Localization::Impl : std::enable_shared_from_this<Impl> {
    enum class Stage { NotStarted, Loading, Ready };

    // Written once by the loader thread, taken by the main thread.
    struct LoadSlot {
        std::mutex Mutex;
        std::optional<LocaleCatalog> Catalog;
    };
    struct PendingString {
        std::shared_ptr<OperationState> State;
        std::string Table;
        std::string Key;
        // Empty means the locale selected when the text is resolved, not when it was asked for.
        std::optional<std::string> Code;
    };

    std::filesystem::path Root;
    Stage CurrentStage = Stage::NotStarted;
    std::shared_ptr<OperationState> Init;
    // Shared with the loader so that the thread needs no reference to the Impl. Null while Loading
    // means that no root folder was found and no thread was started.
    std::shared_ptr<LoadSlot> Slot;
    std::thread Loader;
    LocaleCatalog Catalog;
    // Index into Catalog.Locales; stays -1 until a catalog with at least one locale is delivered.
    int Selected = -1;
    LocaleChangedEvent Changed;
    std::vector<PendingString> Pending;
    std::set<std::string> Reported;
    bool FollowsFonts = false;

    // Destroying a joinable std::thread ends the program, so this waits for a load still in
    // progress.
    ~Impl() {
        if (Loader.joinable()) {
            Loader.join();
        }
    }

    // The service's reports are about its data files: they must be seen even after a game
    // has switched its log off, and each is written once.
    void ReportOnce(const std::string& message) {
        if (Reported.insert(message).second) {
            Log::Failure(message);
        }
    }

    // Does nothing unless the stage is NotStarted, so Init stays the same operation while loading
    // and after it.
    void Start() {
        if (CurrentStage != Stage::NotStarted) {
            return;
        }
        Init = std::make_shared<OperationState>();
        CurrentStage = Stage::Loading;
        const std::filesystem::path root = Root.empty() ? FindRootInAssets() : Root;
        // Posted calls hold the service weakly: if it is destroyed before the drain, they find
        // nothing to lock and do nothing.
        std::weak_ptr<Impl> weak = weak_from_this();
        if (root.empty()) {
            // Nothing to load: say so at the drain, and look again at the next request.
            MainThreadQueue::Instance().Post([weak] {
                if (auto self = weak.lock()) {
                    self->FinishWithoutFiles();
                }
            });
            return;
        }
        Slot = std::make_shared<LoadSlot>();
        // The ticket is taken here, on the calling thread, before the loader exists, so the queue
        // is told of the delivery before it can be posted.
        Loader = std::thread(
            [slot = Slot, root, weak, ticket = MainThreadQueue::Instance().Expect()]() mutable {
                LocaleCatalog catalog;
                // An exception leaving a thread function would end the program. Here it becomes an
                // empty catalog with one error, so the delivery still happens and waiting handles
                // complete as failed.
                try {
                    catalog = LoadLocaleCatalog(root);
                } catch (const std::exception& e) {
                    catalog = {};
                    catalog.Errors.push_back("Localization: loading " + root.string() +
                                             " failed: " + e.what());
                }
                {
                    // The slot is filled before the delivery is posted, as Deliver returns without
                    // effect on an empty slot.
                    std::lock_guard lock(slot->Mutex);
                    slot->Catalog = std::move(catalog);
                }
                ticket.Post([weak] {
                    if (auto self = weak.lock()) {
                        self->Deliver();
                    }
                });
            });
    }

    // A delivery dropped by the queue (an engine went away meanwhile) is posted again.
    void RepostIfStranded() {
        if (CurrentStage != Stage::Loading || !Slot) {
            return;
        }
        bool isWaiting = false;
        {
            std::lock_guard lock(Slot->Mutex);
            isWaiting = Slot->Catalog.has_value();
        }
        // An empty slot means the loader has yet to finish and will post by itself. A surplus
        // delivery does no harm: the first one takes the catalog and leaves Loading.
        if (isWaiting) {
            std::weak_ptr<Impl> weak = weak_from_this();
            MainThreadQueue::Instance().Post([weak] {
                if (auto self = weak.lock()) {
                    self->Deliver();
                }
            });
        }
    }

    void FinishWithoutFiles() {
        if (CurrentStage != Stage::Loading || Slot) {
            return;
        }
        const std::string message = std::string("Localization: ") + ASSET_FOLDER + "/" +
                                    LOCALES_FILE + " was not found in the asset folders";
        Catalog = {};
        Catalog.Errors.push_back(message);
        ReportOnce(message);
        // The stage goes back and Init is moved out before any handler runs, so a handler that
        // asks again starts a fresh search with its own operation.
        CurrentStage = Stage::NotStarted;
        std::shared_ptr<OperationState> init = std::move(Init);
        Init.reset();
        init->Complete(false, "");
        CompletePending();
    }

    void Deliver() {
        if (CurrentStage != Stage::Loading || !Slot) {
            return;
        }
        std::optional<LocaleCatalog> loaded;
        {
            std::lock_guard lock(Slot->Mutex);
            // Swapping leaves the slot without a value, whereas moving from the optional would
            // leave has_value() true and let a second delivery through.
            loaded.swap(Slot->Catalog);
        }
        if (!loaded) {
            return;
        }
        if (Loader.joinable()) {
            Loader.join(); // it has posted; only its return is left
        }
        Catalog = std::move(*loaded);
        for (const std::string& error : Catalog.Errors) {
            ReportOnce(error);
        }
        // Ready and the default selection must be set before Init completes, because
        // SetSelectedLocale refuses a choice until then.
        CurrentStage = Stage::Ready;
        if (!Catalog.Locales.empty()) {
            // This first selection does not raise Changed; code that waits for it uses the
            // initialization operation.
            Selected = 0;
            ApplyFontLanguage();
        }
        // A locale chosen by an initialization handler applies to the texts asked before.
        Init->Complete(!Catalog.Locales.empty(), "");
        CompletePending();
    }

    // The list is swapped out first, since a handler may ask for another text and so append to
    // Pending during the loop.
    void CompletePending() {
        std::vector<PendingString> pending;
        pending.swap(Pending);
        for (PendingString& p : pending) {
            auto [isFound, text] = Resolve(p.Table, p.Key, p.Code);
            p.State->Complete(isFound, std::move(text));
        }
    }

    // Tries the wanted locale, then the first one listed, then gives back the key. With "en"
    // listed first, a key that only "en" has, asked in "de", returns {true, the "en" text}; a key
    // that neither has returns {false, key}. An unlisted code takes the same path as a missing
    // text.
    std::pair<bool, std::string> Resolve(const std::string& table, const std::string& key,
                                         const std::optional<std::string>& code) {
        // Guards the element access below, which needs at least one locale.
        if (Catalog.Locales.empty()) {
            return {false, key};
        }
        const std::string& wanted =
            code ? *code : Catalog.Locales[static_cast<size_t>(std::max(Selected, 0))].Code;
        if (const std::string* text = Catalog.Find(wanted, table, key)) {
            return {true, *text};
        }
        const std::string& source = Catalog.Locales.front().Code;
        if (const std::string* text = Catalog.Find(source, table, key)) {
            ReportOnce("Localization: table '" + table + "' has no text for '" + key +
                       "' in locale '" + wanted + "'; showing the '" + source + "' text");
            return {true, *text};
        }
        ReportOnce("Localization: table '" + table + "' has no text for '" + key +
                   "' in any locale (asked in '" + wanted + "')");
        return {false, key};
    }

    std::shared_ptr<OperationState> Request(std::string_view table, std::string_view key,
                                            std::optional<std::string> code) {
        RepostIfStranded();
        auto state = std::make_shared<OperationState>();
        if (CurrentStage == Stage::Ready) {
            auto [isFound, text] = Resolve(std::string(table), std::string(key), code);
            // The text is fixed now, so a locale change before the drain does not alter it.
            // Posting the completion lets the caller add its handler before the handle is done.
            MainThreadQueue::Instance().Post(
                [state, isFound = isFound, text = std::move(text)]() mutable {
                    state->Complete(isFound, std::move(text));
                });
        } else {
            Start();
            Pending.push_back({state, std::string(table), std::string(key), std::move(code)});
        }
        return state;
    }

    // Called when a catalog arrives, when the selection changes and when following is switched on
    // or off. Switching it on before loading has no effect until Deliver selects a locale.
    void ApplyFontLanguage() {
        if (FollowsFonts && Selected >= 0) {
            TextServices::Fonts().SetLanguage(Catalog.Locales[static_cast<size_t>(Selected)].Code);
        }
    }
};

namespace {
// Not owned: a service passed to Use must outlive its use here or be replaced first.
Localization* g_used = nullptr;
}

void Localization::Use(Localization* service) {
    g_used = service;
}

Localization& Localization::Current() {
    if (g_used) {
        return *g_used;
    }
    static Localization service;
    // A static initializer runs once, so later calls do not undo a SetFollowsFontLanguage(false)
    // made on this service.
    static const bool isFollowingFonts = [] {
        service.SetFollowsFontLanguage(true);
        return true;
    }();
    (void)isFollowingFonts;
    return service;
}

// The Impl must be owned by a shared_ptr, or weak_from_this would yield nothing to lock. An empty
// root is looked up only when loading starts.
Localization::Localization(std::filesystem::path root) : _impl(std::make_shared<Impl>()) {
    _impl->Root = std::move(root);
}

Localization::~Localization() = default;

InitializationOperation Localization::GetInitializationOperation() {
    _impl->RepostIfStranded();
    // After this call Init is not null: it was either kept from an earlier start or just created.
    _impl->Start();
    return InitializationOperation(_impl->Init);
}

bool Localization::IsInitialized() const {
    return _impl->CurrentStage == Impl::Stage::Ready;
}

const std::vector<Locale>& Localization::AvailableLocales() const {
    // Gives the returned reference something lasting to refer to before the catalog is ready.
    static const std::vector<Locale> none;
    return IsInitialized() ? _impl->Catalog.Locales : none;
}

const Locale* Localization::SelectedLocale() const {
    const int index = SelectedLocaleIndex();
    return index < 0 ? nullptr : &_impl->Catalog.Locales[static_cast<size_t>(index)];
}

int Localization::SelectedLocaleIndex() const {
    return IsInitialized() ? _impl->Selected : -1;
}

bool Localization::SetSelectedLocale(const Locale& locale) {
    if (!IsInitialized()) {
        Log::Error("Localization: cannot select '" + locale.Code +
                   "' before the locales are loaded");
        return false;
    }
    const int index = _impl->Catalog.IndexOf(locale.Code);
    if (index < 0) {
        Log::Error("Localization: '" + locale.Code + "' is not an available locale");
        return false;
    }
    if (index == _impl->Selected) {
        return true;
    }
    // Selection and font language change before the event is raised, so subscribers that ask for
    // texts get them in the new locale.
    _impl->Selected = index;
    _impl->ApplyFontLanguage();
    const Locale selected = _impl->Catalog.Locales[static_cast<size_t>(index)];
    _impl->Changed.Invoke(selected);
    return true;
}

LocaleChangedEvent& Localization::SelectedLocaleChanged() {
    return _impl->Changed;
}

LocalizedStringOperation Localization::GetLocalizedStringAsync(std::string_view table,
                                                               std::string_view key) {
    return LocalizedStringOperation(_impl->Request(table, key, std::nullopt));
}

LocalizedStringOperation Localization::GetLocalizedStringAsync(std::string_view table,
                                                               std::string_view key,
                                                               const Locale& locale) {
    return LocalizedStringOperation(_impl->Request(table, key, locale.Code));
}

const std::vector<std::string>& Localization::LoadErrors() const {
    return _impl->Catalog.Errors;
}

std::vector<std::string> Localization::TableNames() const {
    return _impl->Catalog.TableNames;
}

bool Localization::HasOwnText(std::string_view table, std::string_view key,
                              std::string_view code) const {
    // Find takes the code first, unlike this method; all three are string views, so the compiler
    // would not catch a swap.
    return _impl->Catalog.Find(code, table, key) != nullptr;
}

// Takes effect at once if a locale is selected. Switching it off leaves the font language as it
// was.
void Localization::SetFollowsFontLanguage(bool bFollows) {
    _impl->FollowsFonts = bFollows;
    _impl->ApplyFontLanguage();
}

} // namespace engine
