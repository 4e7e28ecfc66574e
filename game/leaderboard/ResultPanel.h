#pragma once
// The result panel: a round's counts (as every stat panel) plus the score upload. The
// name field starts with a generated name (RandomNameUser); the submit control uploads
// the round's collected candies to "CollectedCandyLB_Mobile" and, when the candy eater
// grew past its starting size (more than 130), its size to "HobbrinSizeLB_Mobile", both
// at once, under the typed name, each tagged with the device entry tag.
//
// Controls: while uploads are under way none of the name field, submit, to-title (and the
// retry control) can be used. Each completion applies its rule as it arrives: a success
// makes to-title and retry usable and leaves the name and submit off (done); a failure
// makes everything usable again so the player can retry or leave. The leaderboard
// identity is reset once every upload of a submission has succeeded, so a retry after a
// failure replaces the entries already made instead of adding second ones.
// Each time the panel shows a new round's result, name and submit are usable again.

#include "game/leaderboard/StatPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class TextField;
} // namespace engine

namespace game {

class ResultPanel : public StatPanel {
public:
    // The candy eater's size before it has eaten: only a larger one is uploaded.
    static constexpr int HOBBRIN_START_SIZE = 130;

    // One upload made from the panel since it last showed, for reports.
    struct UploadRecord {
        std::string Board;
        bool IsDone = false;
        bool IsSuccess = false;
        std::int32_t Rank = 0; // the accepted rank, on success
        std::string Error;
    };

    void VisitFields(engine::FieldVisitor& v) override;
    std::function<void()> FindMethod(std::string_view name) override;
    void Awake() override;
    void OnEnable() override;

    void SubmitCollectedCandyScore();
    void SubmitCallback(bool success);
    void ErrorCallback(const std::string& error);

    bool IsUploading() const { return _pendingUploads > 0; }
    const std::vector<UploadRecord>& Uploads() const { return _uploads; }

private:
    struct Submission {
        int Pending = 0;
        bool HasFailed = false;
    };

    void Upload(const std::string& board, int score, const std::string& userName,
                const std::string& tag, const std::shared_ptr<Submission>& submission);
    void OnUploadCompleted(size_t record, bool bSuccess, std::int32_t rank,
                           const std::shared_ptr<Submission>& submission);
    void SetInteractable(bool bName, bool bSubmit, bool bLeave);
    void ShowStatus(const char* key);

    engine::Handle<engine::TextField> _nameInput;
    engine::Handle<engine::Button> _submitButton;
    engine::Handle<engine::Button> _toTitleButton;
    engine::Handle<engine::Button> _retryButton; // another way off the panel: a new round
    engine::Handle<engine::UIText> _statusText;  // what became of the upload

    int _pendingUploads = 0;
    std::vector<UploadRecord> _uploads;
    std::uint64_t _statusRequest = 0;
};

} // namespace game
