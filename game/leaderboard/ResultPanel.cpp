/*
 * Sends a finished round's scores to the leaderboards and locks the panel's controls meanwhile.
 * SubmitCollectedCandyScore starts one or two uploads that share one Submission; Upload adds a
 * record for each, and OnUploadCompleted settles that record, frees controls through
 * SubmitCallback and checks whether the submission is finished. The player is reset only when the
 * last upload is in and none has failed, so the shared count must go up once per upload and down
 * once per answer.
 */
#include "game/leaderboard/ResultPanel.h"

#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIText.h"
#include "game/leaderboard/DeviceEntryTag.h"
#include "game/leaderboard/LeaderboardManager.h"
#include "game/platform/Services.h"
#include "game/round/StageManager.h"

namespace game {
namespace {

void SetControlInteractable(const engine::Handle<engine::Selectable>& control, bool bOn) {
    if (control) {
        control->Interactable = bOn;
    }
}

} // namespace

void ResultPanel::VisitFields(engine::FieldVisitor& v) {
    StatPanel::VisitFields(v);
    v.Field("_nameInput", _nameInput);
    v.Field("_submitButton", _submitButton);
    v.Field("_toTitleButton", _toTitleButton);
    v.Field("_retryButton", _retryButton);
    v.Field("_statusText", _statusText);
}

std::function<void()> ResultPanel::FindMethod(std::string_view name) {
    if (name == "SubmitCollectedCandyScore") {
        return [this] { SubmitCollectedCandyScore(); };
    }
    return {};
}

void ResultPanel::Awake() {
    if (_submitButton) {
        _submitButton->OnClickEvent.AddListener([this] { SubmitCollectedCandyScore(); });
    }
}

void ResultPanel::OnEnable() {
    if (IsUploading()) {
        return; // the controls follow the uploads still under way
    }
    // Running uploads refer to their records by index, so the list may be emptied only when none
    // is running.
    _uploads.clear();
    SetInteractable(true, true, true);
    ShowStatus(nullptr);
}

void ResultPanel::SubmitCollectedCandyScore() {
    if (!_nameInput || _nameInput->Text().empty()) {
        return;
    }
    // Looked up before the controls are locked, so a missing stage manager leaves the panel
    // usable.
    const StageManager* stage = StageManager::Instance.Get();
    if (!stage) {
        engine::Log::Error("ResultPanel: no stage manager, so there is no score to submit");
        return;
    }
    // Locked until an answer comes, so a second press cannot send the same round twice.
    SetInteractable(false, false, false);
    const std::string userName = _nameInput->Text();
    const std::string tag = DeviceEntryTag();
    auto submission = std::make_shared<Submission>();
    ShowStatus("result.sending");
    Upload(LeaderboardManager::COLLECTED_CANDY_LB, stage->CollectedCandyCount, userName, tag,
           submission);
    // A size still at its starting value is not sent, so a submission holds either one upload or
    // two.
    if (stage->HobbrinSize > HOBBRIN_START_SIZE) {
        Upload(LeaderboardManager::HOBBRIN_SIZE_LB, stage->HobbrinSize, userName, tag, submission);
    }
}

void ResultPanel::Upload(const std::string& board, int score, const std::string& userName,
                         const std::string& tag, const std::shared_ptr<Submission>& submission) {
    // An index, not a pointer: adding the second record may move the first in memory.
    const size_t record = _uploads.size();
    UploadRecord upload;
    upload.Board = board;
    _uploads.push_back(std::move(upload));
    ++_pendingUploads;
    ++submission->Pending;
    // The handlers may come after the scene was reloaded: they touch a live panel only.
    const engine::Handle<ResultPanel> self(this);
    platform::Services::Leaderboards().UploadEntry(
        platform::Services::Board(board), {userName, score, tag},
        [self, record, submission](bool bSuccess, const platform::UploadReceipt& receipt) {
            if (ResultPanel* panel = self.Get()) {
                panel->OnUploadCompleted(record, bSuccess, receipt.Rank, submission);
                return;
            }
            // With the panel gone there are no controls to update, but the submission is still
            // counted down, so the reset happens all the same once everything is in.
            submission->HasFailed = submission->HasFailed || !bSuccess;
            if (--submission->Pending == 0 && !submission->HasFailed) {
                platform::Services::Leaderboards().ResetPlayer();
            }
        },
        [self, record](const std::string& error) {
            if (ResultPanel* panel = self.Get()) {
                // Only the text is kept here; the pending counts are lowered by the other handler
                // alone.
                if (record < panel->_uploads.size()) {
                    panel->_uploads[record].Error = error;
                }
                panel->ErrorCallback(error);
            } else {
                engine::Log::Error(error);
            }
        });
}

void ResultPanel::OnUploadCompleted(size_t record, bool bSuccess, std::int32_t rank,
                                    const std::shared_ptr<Submission>& submission) {
    if (record < _uploads.size()) {
        _uploads[record].IsDone = true;
        _uploads[record].IsSuccess = bSuccess;
        _uploads[record].Rank = bSuccess ? rank : 0;
    }
    _pendingUploads = std::max(0, _pendingUploads - 1);
    // A failure sticks: if the first of two uploads fails, Pending goes from 2 to 1 and HasFailed
    // is set, so a success of the second brings Pending to 0 without a reset or a sent message.
    submission->HasFailed = submission->HasFailed || !bSuccess;
    const bool isSubmissionDone = --submission->Pending == 0;
    SubmitCallback(bSuccess);
    if (isSubmissionDone && !submission->HasFailed) {
        // Every entry of this round is in: the next round's upload makes new entries.
        platform::Services::Leaderboards().ResetPlayer();
        ShowStatus("result.sent");
    }
}

void ResultPanel::SubmitCallback(bool success) {
    if (success) {
        // Success opens the way out but leaves the name and the submit button as they are: still
        // locked if nothing failed, or still usable for another try if the other upload failed
        // before.
        SetInteractable(_nameInput && _nameInput->Interactable,
                        _submitButton && _submitButton->Interactable, true);
    } else {
        SetInteractable(true, true, true);
    }
}

void ResultPanel::ErrorCallback(const std::string& error) {
    engine::Log::Error(error);
    ShowStatus("result.failed");
}

void ResultPanel::SetInteractable(bool bName, bool bSubmit, bool bLeave) {
    SetControlInteractable(_nameInput, bName);
    SetControlInteractable(_submitButton, bSubmit);
    SetControlInteractable(_toTitleButton, bLeave);
    SetControlInteractable(_retryButton, bLeave);
}

void ResultPanel::ShowStatus(const char* key) {
    // Counted up even when clearing, so a text still being fetched cannot appear after the line
    // was emptied.
    const std::uint64_t request = ++_statusRequest;
    if (!_statusText) {
        return;
    }
    if (!key) {
        _statusText->SetText("");
        return;
    }
    engine::Localization::Current()
        .GetLocalizedStringAsync(LeaderboardManager::TEXT_TABLE, key)
        .OnCompleted(
            [this, request](const engine::LocalizedStringOperation& text) {
                if (request == _statusRequest && _statusText) {
                    _statusText->SetText(text.Result());
                }
            },
            this);
}

} // namespace game
