/*
 * Tests how scene descriptions in JSON become objects, templates and components, and how problems
 * in them are reported. Test components are registered under type names that the JSON uses, and
 * their VisitFields methods link each key to a member. Text goes either through a read that only
 * gathers errors, or through a load that builds the running scene. The later tests cover templates
 * built repeatedly, nesting limits, and loading by name, where a failed load must leave the
 * running scene as it was.
 */
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Scenes give this as its number: "FaceDirection": 2 is read as Right.
enum class Facing { None = 0, Left = 1, Right = 2 };

// An element of a list field. Keys a row leaves out keep the defaults here, so {"Name": 4} has a
// volume of 0.5.
struct SoundRow {
    int Name = 0;
    float Volume = 0.5f;
    void VisitFields(FieldVisitor& v) {
        v.Field("Name", Name);
        v.Field("Volume", Volume);
    }
};

// Has a field of nearly every kind the loader reads: numbers, a switch, an enum, text, a vector, a
// color, references and a list of rows. The defaults matter, because tests check that keys left
// out of the JSON leave them in place.
class Walker : public Component {
public:
    float _speed = 5.0f;
    int _candyCount = 3;
    bool _shouldMove = true;
    Facing FaceDirection = Facing::Left;
    std::string Label = "walker";
    Vector2 _range{-1, 3};
    Color Tint;
    Handle<GameObject> _candyDropPoint;
    TemplateRef _candyTemplate;
    std::vector<SoundRow> _sounds;
    int AwakeCount = 0;
    // A copy taken in Awake, which shows whether the settings were already applied at that moment;
    // it stays None if Awake never ran.
    Facing FacingAtAwake = Facing::None;

    void VisitFields(FieldVisitor& v) override {
        v.Field("_speed", _speed);
        v.Field("_candyCount", _candyCount);
        v.Field("_shouldMove", _shouldMove);
        v.Field("FaceDirection", FaceDirection);
        v.Field("Label", Label);
        v.Field("_range", _range);
        v.Field("Tint", Tint);
        v.Field("_candyDropPoint", _candyDropPoint);
        v.Field("_candyTemplate", _candyTemplate);
        v.Field("_sounds", _sounds);
    }
    void Awake() override {
        ++AwakeCount;
        FacingAtAwake = FaceDirection;
    }
};

// Holds a reference to a component rather than an object, and a list of references, so the loader
// must look up a Walker on the object named and report bad list entries by index.
class Follower : public Component {
public:
    Handle<Walker> Target;
    std::vector<Handle<GameObject>> Points;
    void VisitFields(FieldVisitor& v) override {
        v.Field("Target", Target);
        v.Field("Points", Points);
    }
};

// More fields than a reader keeps in itself.
class Panel : public Component {
public:
    std::array<int, 20> Values{};
    void VisitFields(FieldVisitor& v) override {
        for (size_t i = 0; i < Values.size(); ++i) {
            // The index pairs Names[i] with Values[i], so both arrays must keep the same length.
            v.Field(Names[i], Values[i]);
        }
    }
    static constexpr std::array<std::string_view, 20> Names = {
        "F0",  "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",
        "F10", "F11", "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19"};
};

// Remembers which scene was running when it woke.
class AwakeWitness : public Component {
public:
    // Stays null until Awake runs, which also makes it the sign that an inactive object has not
    // been woken.
    const Scene* RunningWhenAwake = nullptr;
    void Awake() override { RunningWhenAwake = &Engine::Current().GetScene(); }
};

// Asks for the fields named in Asked, in that order: one build of a template can ask for
// other fields than the build before it.
class Chooser : public Component {
public:
    // Static because the loader creates the components itself and a test has no instance to
    // configure beforehand. It must be set before each build, and it is shared by all instances.
    static inline std::vector<std::string> Asked;
    std::map<std::string, int> Values;
    void VisitFields(FieldVisitor& v) override {
        for (const std::string& name : Asked) {
            // Indexing the map creates a missing entry with 0 before the visitor sees it, so a
            // field that is asked for but absent from the JSON shows up as 0.
            v.Field(name, Values[name]);
        }
    }
};

class SceneLoaderTest : public testing_support::EngineFixture {
protected:
    // The registry is global, not part of an engine, so the tests that replace _engine can still
    // load these types.
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::Global().Register<Walker>("TestWalker");
        ComponentRegistry::Global().Register<Follower>("TestFollower");
        ComponentRegistry::Global().Register<Panel>("TestPanel");
        ComponentRegistry::Global().Register<AwakeWitness>("TestAwakeWitness");
        ComponentRegistry::Global().Register<Chooser>("TestChooser");
    }
    // Reads without building into the running scene, expects the read to fail, and returns the
    // message. The file name passed in is the one that must appear in the errors.
    std::string LoadError(const std::string& json) {
        std::string error;
        auto d = SceneLoader::ReadText(json, "bad.scene.json", error);
        EXPECT_FALSE(d.has_value());
        return error;
    }
};

// Shared scene for several tests. Manager stands before Street but refers to it, so references can
// be resolved only once the objects exist. Inside the Walker template the path "Hand/DropPoint"
// starts at the template's own root, while paths in the object list start at the top of the scene.
const char* STREET = R"({
  "templates": {
    "Candy": { "name": "Candy", "tag": "Candy" },
    "Walker": { "name": "Walker", "tag": "NPC", "components": [
        { "type": "TestWalker", "_speed": 7.5, "FaceDirection": 2,
          "_candyDropPoint": {"ref": "Hand/DropPoint"}, "_candyTemplate": {"template": "Candy"},
          "_sounds": [ {"Name": 1, "Volume": 0.25}, {"Name": 4} ], "Tint": "#ff000080" } ],
      "children": [ { "name": "Hand", "position": [1, 2], "children": [
          { "name": "DropPoint", "position": [0, 1, 0] } ] } ] }
  },
  "objects": [
    { "name": "Manager", "components": [ { "type": "TestFollower",
        "Target": {"ref": "Street/Fixed"}, "Points": [ {"ref": "Street"}, {"ref": "Street/Fixed"} ] } ] },
    { "name": "Street", "children": [
        { "name": "Fixed", "active": false, "components": [ { "type": "TestWalker", "_candyCount": 0 } ] } ] }
  ]
})";

TEST_F(SceneLoaderTest, TemplatesInstantiateWithSettingsAndReferencesInsideTheCopy) {
    LoadSceneText(STREET);
    auto candyTemplate = GetScene().FindTemplate("Walker");
    ASSERT_TRUE(candyTemplate);

    // Two copies are needed to prove that references are kept apart: with one, a reference shared
    // between copies would go unnoticed.
    GameObject& a = GetScene().Instantiate(*candyTemplate, {4, -5, 0}, 30.0f);
    GameObject& b = GetScene().Instantiate(*candyTemplate, {-4, -5, 0});
    Walker* wa = a.GetComponent<Walker>();
    ASSERT_NE(wa, nullptr);
    EXPECT_EQ(wa->AwakeCount, 1) << "the creation step runs inside the instantiation call";
    EXPECT_EQ(wa->FacingAtAwake, Facing::Right) << "settings are in place before it";
    EXPECT_FLOAT_EQ(wa->_speed, 7.5f);
    EXPECT_EQ(wa->_candyCount, 3) << "unset fields keep the class default";
    // The last pair of digits in "#ff000080" is the alpha: hexadecimal 80 is 128.
    EXPECT_EQ(wa->Tint, Color::FromRgba8(255, 0, 0, 128));
    ASSERT_EQ(wa->_sounds.size(), 2u);
    EXPECT_FLOAT_EQ(wa->_sounds[0].Volume, 0.25f);
    EXPECT_FLOAT_EQ(wa->_sounds[1].Volume, 0.5f);
    EXPECT_EQ(wa->_candyTemplate.Name, "Candy");
    EXPECT_EQ(wa->_candyDropPoint.Get(), a.FindChild("Hand/DropPoint"))
        << "a reference inside a template points into its own copy";
    EXPECT_EQ(b.GetComponent<Walker>()->_candyDropPoint.Get(), b.FindChild("Hand/DropPoint"));
    EXPECT_NEAR(a.GetTransform().Position().x, 4, 1e-6);
    EXPECT_NEAR(a.GetTransform().Rotation(), 30, 1e-6);

    Follower* f = GetScene().Find("Manager")->GetComponent<Follower>();
    Walker* fixed = GetScene().Find("Street/Fixed")->GetComponent<Walker>();
    EXPECT_EQ(f->Target.Get(), fixed);
    ASSERT_EQ(f->Points.size(), 2u);
    EXPECT_EQ(f->Points[1].Get(), &fixed->GetGameObject());
    // Fixed is declared with "active": false, so it is loaded and can be found and referred to,
    // yet its Awake waits for the SetActive call below.
    EXPECT_EQ(fixed->AwakeCount, 0) << "inactive objects wake when first switched on";
    fixed->GetGameObject().SetActive(true);
    EXPECT_EQ(fixed->AwakeCount, 1);
}

TEST_F(SceneLoaderTest, BadScenesFailWithTheFileTheObjectAndTheField) {
    struct Case {
        const char* Json;
        std::vector<std::string> Expected;
    };
    // Each entry pairs a faulty scene with fragments its message must contain. The large numbers
    // test separate limits: 1e300 fits a double but not a float, 1e39 is likewise above the float
    // maximum of about 3.4e38, and 1e400 does not even fit a double, so parsing itself fails. The
    // layer 4294967297 is 2^32 + 1, which would turn into a valid 1 if it were cut to 32 bits
    // before the range check.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         {"bad.scene.json", "object 'A'", "unknown component 'NoSuchThing'"}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestWalker", "_sped": 1}]}]}]})",
         {"object 'A/B'", "TestWalker", "unknown field '_sped'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestWalker", "_speed": "fast"}]}]})",
         {"object 'A'", "field '_speed'", "expected a number"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestWalker", "_candyCount": 2.5}]}]})",
         {"field '_candyCount'", "expected a whole number"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestWalker", "_candyDropPoint": {"ref": "Nowhere"}}]}]})",
         {"field '_candyDropPoint'", "no object at 'Nowhere'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestFollower", "Target": {"ref": "A"}}]}]})",
         {"field 'Target'", "has no"}},
        {R"({"templates": {"T": {"name": "T", "components": [{"type": "TestWalker", "_candyTemplate": {"template": "Missing"}}]}}})",
         {"template 'T'", "no template named 'Missing'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestWalker", "_sounds": [{"Name": 1, "Pitch": 2}]}]}]})",
         {"field '_sounds[0]'", "unknown field 'Pitch'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestFollower", "Points": [{"ref": "A"}, {"ref": "Gone"}, 3]}]}]})",
         {"object 'A'", "field 'Points[1]'", "no object at 'Gone'", "field 'Points[2]'",
          "expected {\"ref\""}},
        {R"({"objects": [{"name": "A", "positon": [1, 2]}]})",
         {"object 'A'", "unknown key 'positon'"}},
        {R"({"objects": [ {"name": )", {"bad.scene.json", "not a valid JSON"}},
        {R"({"objects": [{"name": 7}]})", {"object 'GameObject'", "'name' must be text"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestWalker", "_speed": 1e300}]}]})",
         {"field '_speed'", "expected a number"}},
        {R"({"objects": [{"name": "A", "position": [1e39, 0]}]})",
         {"object 'A'", "'position' must be [x, y]"}},
        {R"({"objects": [{"name": "A", "layer": 4294967297}]})",
         {"'layer' must be a whole number from 0 to 31"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestWalker", "_speed": 1e400}]}]})",
         {"bad.scene.json", "not a valid JSON", "number overflow"}},
        {R"({"templateFiles": ["../../../../../../etc/passwd"]})",
         {"bad.scene.json", "without '..'"}},
        {R"({"templateFiles": ["/dev/zero"]})",
         {"bad.scene.json", "relative to the scene's folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Json);
        const std::string error = LoadError(c.Json);
        // Fragments are looked up separately, so this loop does not check their order; the single
        // message further down does.
        for (const std::string& fragment : c.Expected) {
            EXPECT_NE(error.find(fragment), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(GetScene().Objects().empty()) << "a failed check leaves the running scene alone";

    // Every problem of one object, in one order: unknown keys as they stand (sorted), then
    // its own keys, then its components, each naming the object's whole path.
    const std::string error = LoadError(
        R"({"objects": [{"name": "A", "children": [{"name": "B", "zz": 1, "aa": 2, "scale": 3,)"
        R"( "tag": 4, "rotation": "left", "components": [{"type": "TestWalker", "_speed": "x"}]}]}]})");
    size_t from = 0;
    for (const char* fragment :
         {"object 'A/B': unknown key 'aa'", "object 'A/B': unknown key 'zz'",
          "object 'A/B': 'tag' must be text", "object 'A/B': 'scale' must be [x, y]",
          "object 'A/B': 'rotation' must be a number",
          "object 'A/B': component 'TestWalker': field '_speed'"}) {
        // Searching from the previous match enforces the order. When a fragment is missing, from
        // stays where it was, so the remaining fragments are still checked and reported.
        const size_t at = error.find(fragment, from);
        EXPECT_NE(at, std::string::npos) << fragment << " after " << from << " in " << error;
        from = at == std::string::npos ? from : at;
    }
}

TEST_F(SceneLoaderTest, EveryFieldOfAComponentWithManyIsClaimedAndOnlyUnknownKeysAreReported) {
    std::string fields;
    for (int i = 0; i < 20; ++i) {
        // Gives field i the value 100 + i, so F0 is 100 and F19 is 119. Distinct values reveal a
        // field that was read into the wrong slot.
        fields += ", \"F" + std::to_string(i) + "\": " + std::to_string(100 + i);
    }
    // F20 is one past the last declared name, and A0 sorts ahead of them all, so unknown keys are
    // tried both among the known ones and before them.
    const std::string bad =
        LoadError(R"({"objects": [{"name": "A", "components": [{"type": "TestPanel")" + fields +
                  R"(, "F20": 1, "A0": 2}]}]})");
    EXPECT_NE(bad.find("unknown field 'F20'"), std::string::npos) << bad;
    EXPECT_NE(bad.find("unknown field 'A0'"), std::string::npos) << bad;
    // The quote is left open on purpose: the search matches F1 as well as F10 to F19, covering
    // eleven declared names at once.
    EXPECT_EQ(bad.find("unknown field 'F1"), std::string::npos)
        << "every declared field counts: " << bad;

    LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "TestPanel")" + fields +
                  "}]}]}");
    Panel* panel = GetScene().Find("A")->GetComponent<Panel>();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(panel->Values[static_cast<size_t>(i)], 100 + i) << i;
    }
}

TEST_F(SceneLoaderTest, ATemplateBuiltAgainGivesWhatAFirstBuildOfItsDescriptionGives) {
    // Builds of one template follow what its first good build read; each is compared with a
    // build of a fresh template of the same description, values and messages alike.
    const auto makeTemplate = [](const std::string& text) {
        // A new template carries no reading from an earlier build, which makes it the reference to
        // compare against.
        auto t = std::make_shared<Template>();
        t->Name = "C";
        t->SourceFile = "chooser.json";
        t->Description = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
        return t;
    };
    // What one build produced, copied out so that it can be compared after the object is
    // destroyed. A failed build leaves Values and Child empty and fills Error.
    struct Build {
        std::map<std::string, int> Values;
        std::string Child;
        std::string Error;
    };
    // Builds into the running scene and removes the result again, so that the builds do not pile
    // up. A null root means the build failed, and then the message is the thing to compare.
    const auto build = [this](const Template& t) {
        Build result;
        GameObject* root =
            SceneLoader::Instantiate(GetScene(), t, {0, 0, 0}, 0.0f, nullptr, result.Error);
        if (root) {
            result.Values = root->GetComponent<Chooser>()->Values;
            result.Child = root->GetTransform().Children().empty()
                               ? ""
                               : root->GetTransform().Children()[0]->GetGameObject().Name;
            GetScene().Destroy(*root);
        }
        return result;
    };
    // Has the keys A and B and a child D. The other description has A, B and C, a tag and no
    // child, so a stale reading would show in the values, the child or the errors.
    const std::string first = R"({"name": "C", "components": [{"type": "TestChooser", "A": 1,)"
                              R"( "B": 2}], "children": [{"name": "D"}]})";
    const std::string other = R"({"name": "C", "tag": "x", "components": [{"type": "TestChooser",)"
                              R"( "A": 5, "B": 6, "C": 7}]})";
    struct Case {
        std::vector<std::string> Asked;
        const std::string* Description; // the template's, from this build on
    };
    // The order matters, because kept carries its state from one case to the next: a good build
    // comes first, then requests that differ from it, then returns to the original.
    const Case cases[] = {
        {{"A", "B"}, &first},      // the first build, which is recorded
        {{"A", "B"}, &first},      // as recorded
        {{"B", "A"}, &first},      // the same fields in another order
        {{"A"}, &first},           // fewer: B is unknown
        {{"A", "B", "C"}, &first}, // more: C keeps its default
        {{}, &first},              // none: both are unknown
        {{"A", "B"}, &first},      // as recorded again, after all that
        {{"A", "B", "C"}, &other}, // a new description, with other keys and values
        {{"A", "B"}, &other},      // C is unknown in it
        {{"A", "B"}, &first},      // and back
    };
    const auto kept = makeTemplate(first);
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.Description + " asked " + std::to_string(c.Asked.size()));
        // The description is replaced only when its content changes, so repeated cases build from
        // the very same JSON object. Both sides are dumped from parsed JSON, so spacing in the
        // text has no influence.
        if (kept->Description->dump() != nlohmann::json::parse(*c.Description).dump()) {
            kept->Description =
                std::make_shared<const nlohmann::json>(nlohmann::json::parse(*c.Description));
        }
        // Set before both builds, so that the kept and the fresh template face the same request.
        Chooser::Asked = c.Asked;
        const Build again = build(*kept);
        const Build fresh = build(*makeTemplate(*c.Description));
        EXPECT_EQ(again.Values, fresh.Values);
        EXPECT_EQ(again.Child, fresh.Child);
        EXPECT_EQ(again.Error, fresh.Error);
        // A build succeeds when every key in the description is asked for: two for first, three
        // for other. Asking for A and B gives no error on first, but on other C is left over and 2
        // >= 3 is false, so an error is expected. Counting is enough because the requests here use
        // the names from A on without gaps.
        EXPECT_EQ(again.Error.empty(), c.Asked.size() >= (c.Description == &other ? 3u : 2u))
            << again.Error;
    }
    EXPECT_TRUE(kept->Reading) << "a good build was recorded";
    // The list is static and would otherwise carry over into later tests.
    Chooser::Asked.clear();
}

TEST_F(SceneLoaderTest, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
    // 20000 nested children: each level would be one more call of the object builder.
    std::string deep;
    for (int i = 0; i < 20000; ++i) {
        deep += R"({"name": "N", "children": [)";
    }
    // Closes every level, so the text is valid JSON and the refusal must come from the depth limit
    // and not from a syntax error.
    for (int i = 0; i < 20000; ++i) {
        deep += "]}";
    }
    const std::string error = LoadError(R"({"objects": [)" + deep + "]}");
    EXPECT_NE(error.find("nested deeper than 100 levels"), std::string::npos) << error;

    // The deepest real scene nests far less than the limit and loads.
    std::string fine = R"({"name": "Leaf"})";
    // Wraps the leaf 40 times, which makes 41 objects in one chain, the number expected below.
    for (int i = 0; i < 40; ++i) {
        fine = R"({"name": "N", "children": [)" + fine + "]}";
    }
    LoadSceneText(R"({"objects": [)" + fine + "]}");
    EXPECT_EQ(GetScene().Objects().size(), 41u);
}

TEST_F(SceneLoaderTest, LoadingByNameHappensAtTheEndOfTheFrameAndRecreatesEveryObject) {
    const testing_support::TempFolder scratch("candy-scene");
    const std::string folder = scratch.Path().string();
    std::filesystem::create_directories(folder + "/scenes");
    {
        // The inner block closes the stream at its end, so the whole text is on disk before the
        // engine reads it.
        std::ofstream out(folder + "/scenes/Stage.scene.json");
        out << STREET;
    }
    // Replaces the fixture's engine with one that looks for its files in the scratch folder;
    // references to the old engine's scene must not be used after this.
    _engine = std::make_unique<Engine>(EngineSettings{{folder}});
    std::string error;
    ASSERT_TRUE(Eng().LoadSceneNow("Stage", error)) << error;
    // A handle rather than a pointer, because the reload destroys the object and the test has to
    // ask about it afterwards.
    Handle<GameObject> before(GetScene().Find("Manager"));
    ASSERT_TRUE(before);

    // Static data belongs to the process, not to the scene, so a reload must leave it alone; the
    // assignment makes the starting value certain.
    static int survivesReload = 0;
    survivesReload = 7;
    SceneManager::LoadScene("Stage");
    EXPECT_TRUE(before) << "nothing happens before the end of the frame";
    Step();
    EXPECT_FALSE(before);
    // An object of the same name exists again, but the old handle is empty, so it was created anew
    // and not kept.
    EXPECT_NE(GetScene().Find("Manager"), nullptr);
    EXPECT_EQ(survivesReload, 7);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Stage");

    // The error has to name the path that was tried, relative to the asset folder.
    EXPECT_FALSE(Eng().LoadSceneNow("Missing", error));
    EXPECT_NE(error.find("scenes/Missing.scene.json"), std::string::npos);
}

// A scene loaded by name is built straight into the new scene: a problem in its templates,
// its objects or both gives every problem, word for word as reading the file does, and the
// running scene stays as it was; a good one wakes its objects once it is the running scene.
TEST_F(SceneLoaderTest, ASceneLoadedByNameIsCheckedAsItIsBuiltAndRunsOnlyWhenWhole) {
    const testing_support::TempFolder scratch("candy-scene-build");
    const std::string folder = scratch.Path().string();
    std::filesystem::create_directories(folder + "/scenes");
    const auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(folder + "/scenes/" + name + ".scene.json") << text;
        return folder + "/scenes/" + name + ".scene.json";
    };
    write("Stage", STREET);
    _engine = std::make_unique<Engine>(EngineSettings{{folder}});
    std::string error;
    ASSERT_TRUE(Eng().LoadSceneNow("Stage", error)) << error;
    Handle<GameObject> running(GetScene().Find("Manager"));
    ASSERT_TRUE(running);

    // These are pieces without outer braces, so the loop can join them into three scenes: both
    // parts bad, only the template bad, and only the objects bad.
    const std::string badTemplate =
        R"("templates": {"T": {"name": "T", "components": [{"type": "TestWalker", "_speed": "fast"}]}})";
    const std::string badObjects =
        R"("objects": [{"name": "X", "components": [{"type": "Nope"}]}, {"name": "Y", "bogus": 1}])";
    const std::string goodObjects = R"("objects": [{"name": "Z"}])";
    for (const std::string& text :
         {"{" + badTemplate + ", " + badObjects + "}", "{" + badTemplate + ", " + goodObjects + "}",
          "{" + badObjects + "}"}) {
        const std::string path = write("Bad", text);
        std::string expected;
        // Reading the file on its own gives the message that loading by name must match exactly.
        EXPECT_FALSE(SceneLoader::ReadFile(path, expected).has_value()) << text;
        // Without this, two empty messages would compare equal and the test would prove nothing.
        ASSERT_FALSE(expected.empty()) << text;
        std::string got;
        EXPECT_FALSE(Eng().LoadSceneNow("Bad", got)) << text;
        EXPECT_EQ(got, expected) << text;
        // The handle would be empty if the failed load had destroyed or replaced the running
        // scene's objects.
        EXPECT_TRUE(running) << "the running scene stays: " << text;
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Stage");
    }

    write("Good", R"({"objects": [{"name": "W", "components": [{"type": "TestAwakeWitness"}]},
                                  {"name": "Off", "active": false,
                                   "components": [{"type": "TestAwakeWitness"}]}]})");
    ASSERT_TRUE(Eng().LoadSceneNow("Good", error)) << error;
    EXPECT_FALSE(running);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
    const auto* witness = GetScene().Find("W")->GetComponent<AwakeWitness>();
    ASSERT_NE(witness, nullptr);
    // Awake must run after the new scene has taken over. If it ran during the build, the witness
    // would have recorded the address of the previous scene.
    EXPECT_EQ(witness->RunningWhenAwake, &GetScene());
    // An inactive object is built but not woken, so its witness still holds null.
    EXPECT_EQ(GetScene().Find("Off")->GetComponent<AwakeWitness>()->RunningWhenAwake, nullptr);
}

} // namespace
