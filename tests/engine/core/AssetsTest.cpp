// What Assets::Load hands out: one value per type and path until a loader changes or the
// cache is cleared, failures never kept, and a loader free to load other assets.

#include "engine/core/Fields.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

struct Leaf {
    std::string Path;
    int Generation = 0;
};
struct Branch {
    std::shared_ptr<const Leaf> Inner;
};

// Removes the test's loaders again, so no later test finds them.
struct Loaders {
    ~Loaders() {
        engine::Assets::SetLoader(typeid(Leaf), nullptr);
        engine::Assets::SetLoader(typeid(Branch), nullptr);
    }
};

} // namespace

TEST(Assets, ValuesAreKeptPerTypeAndPathUntilALoaderChanges) {
    using engine::Assets::Load;
    Loaders cleanup;
    std::map<std::string, int> calls;
    int generation = 1;
    const auto leafLoader = [&](std::string_view path) {
        ++calls[std::string(path)];
        return path.find("missing") != std::string_view::npos
                   ? std::pair<std::shared_ptr<const Leaf>, std::string>{nullptr, ""}
                   : std::pair{std::make_shared<const Leaf>(Leaf{std::string(path), generation}),
                               std::string()};
    };
    engine::Assets::SetLoader<Leaf>(leafLoader);
    engine::Assets::SetLoader<Branch>([&](std::string_view path) {
        // A branch loads its leaf through the same cache while it is being loaded.
        auto [inner, error] = Load<Leaf>("leaf/" + std::string(path));
        return std::pair{inner ? std::make_shared<const Branch>(Branch{inner}) : nullptr, error};
    });

    const auto first = Load<Leaf>("art/a.png").first;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Path, "art/a.png");
    EXPECT_EQ(Load<Leaf>("art/a.png").first, first) << "the same value, not loaded again";
    EXPECT_EQ(calls["art/a.png"], 1);
    const auto other = Load<Leaf>("art/a.png.bak").first;
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first) << "a path that only starts like another is its own asset";

    const auto branch = Load<Branch>("art/a.png").first;
    ASSERT_NE(branch, nullptr) << "the same path of another type is another asset";
    EXPECT_EQ(branch->Inner->Path, "leaf/art/a.png");
    EXPECT_EQ(Load<Branch>("art/a.png").first, branch);
    EXPECT_EQ(Load<Leaf>("leaf/art/a.png").first, branch->Inner)
        << "what a loader loaded inside is kept too";

    const auto [outside, refusal] = Load<Leaf>("art/../../secret.png");
    EXPECT_EQ(outside, nullptr) << "a path out of the asset folders never reaches a loader";
    EXPECT_NE(refusal.find("must be relative to the asset folders"), std::string::npos) << refusal;
    EXPECT_EQ(calls.count("art/../../secret.png"), 0u);

    const auto [missing, why] = Load<Leaf>("missing.png");
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(why.find("asset 'missing.png' could not be loaded"), std::string::npos) << why;
    Load<Leaf>("missing.png");
    EXPECT_EQ(calls["missing.png"], 2) << "a failure is asked again";
    EXPECT_EQ(Load<Branch>("missing").first, nullptr);

    // A new loader of any type drops what every type loaded: values may hold each other.
    generation = 2;
    engine::Assets::SetLoader<Leaf>(leafLoader);
    const auto again = Load<Leaf>("art/a.png").first;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Generation, 2);
    EXPECT_EQ(calls["art/a.png"], 2);
    EXPECT_NE(Load<Branch>("art/a.png").first, branch);

    generation = 3;
    engine::Assets::ClearCache();
    EXPECT_EQ(Load<Leaf>("art/a.png").first->Generation, 3);

    engine::Assets::SetLoader(typeid(Leaf), nullptr);
    const auto [gone, reason] = Load<Leaf>("art/a.png");
    EXPECT_EQ(gone, nullptr) << "nothing is handed out once the loader went";
    EXPECT_NE(reason.find("no loader for assets of type"), std::string::npos) << reason;
}
