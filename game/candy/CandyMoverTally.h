#pragma once
// Running counts of what the candy movers did, for round reports: mice released, candies
// delivered to a mouse thief, candies eaten by the other eaters, webs that caught the
// player, and the largest eater size reported while a round was playing. The counts only
// grow (a report takes the difference over its round); they live for the program run.

namespace game {

class CandyMoverTally {
public:
    static int MiceReleased() { return _miceReleased; }
    static int CandiesStolen() { return _candiesStolen; }
    static int CandiesEaten() { return _candiesEaten; }
    static int WebsCaught() { return _websCaught; }
    // The largest size in centimetres since the last reset (0 when none).
    static int LargestHobbrinSize() { return _largestHobbrinSize; }

    static void AddMiceReleased(int count) { _miceReleased += count; }
    static void AddCandyStolen() { ++_candiesStolen; }
    static void AddCandyEaten() { ++_candiesEaten; }
    static void AddWebCaught() { ++_websCaught; }
    // Kept only while a round is playing, as the stage keeps its record.
    static void RecordHobbrinSize(int size);
    static void ResetLargestHobbrinSize() { _largestHobbrinSize = 0; }

private:
    static inline int _miceReleased = 0;
    static inline int _candiesStolen = 0;
    static inline int _candiesEaten = 0;
    static inline int _websCaught = 0;
    static inline int _largestHobbrinSize = 0;
};

} // namespace game
