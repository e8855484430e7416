/*
 * Pins down the JSON layer: the exact text it writes, and how it treats input that is incomplete,
 * unknown or wrong. The sample types list their fields once in a Reflect template, and that one
 * listing serves both writing and reading, depending on the visitor passed in. Bad input comes
 * back as an error text in the result, not as an exception.
 */
#include <gtest/gtest.h>

#include "platform/Json.h"

using namespace engine;
using namespace engine::json;

namespace {

enum class Part { MachineGun = 0, Magnet = 1, Wings = 4 };
// The parameter has no name because only its type matters: it lets the JSON templates find this
// table by argument-dependent lookup. The values have a gap (0, 1, 4), so each name is paired with
// its enumerator and not with its position.
constexpr auto EnumNameTable(Part) {
    return EnumTable<Part, 3>{{{Part::MachineGun, "MachineGun"}, {Part::Magnet, "Magnet"}, {Part::Wings, "Wings"}}};
}
// Has no name table, so it is written as its number: Roof becomes 4.
enum class Slot { Roof = 4, Front = 1 };

struct Sample {
    float a = 0;
    OrderedMap<Part, Slot> m;
    std::pair<int, int> p{1, 2};
    template <class V>
    void Reflect(V& v) {
        v("a", a);
        v("m", m);
        v("p", p);
    }
};

TEST(Json, WritesTheSaveFileFormatExactly) {
    Sample s;
    s.m[Part::MachineGun] = Slot::Roof;
    EXPECT_EQ(Serialize(s), R"({"a":0.0,"m":{"MachineGun":4},"p":{"Item1":1,"Item2":2}})");
}

TEST(Json, RoundTripKeepsValues) {
    Sample s;
    s.a = 0.1f;
    // Wings has the higher value but is inserted first, and the expected text lists it first, so
    // the map must keep insertion order both in writing and in reading back.
    s.m[Part::Wings] = Slot::Front;
    s.m[Part::MachineGun] = Slot::Roof;
    s.p = {-3, 7};
    const std::string text = Serialize(s);
    EXPECT_EQ(text, R"({"a":0.1,"m":{"Wings":1,"MachineGun":4},"p":{"Item1":-3,"Item2":7}})");
    auto back = Deserialize<Sample>(text);
    ASSERT_TRUE(back.ok()) << back.error;
    // Comparing the text again covers all fields and the key order, and spares Sample an equality
    // operator.
    EXPECT_EQ(Serialize(*back.value), text);
}

struct Defaults {
    int kept = 5;
    std::string name = "hotrod";
    std::vector<int> array{0, 0, 0};
    std::vector<int> list{9};
    std::optional<std::vector<int>> maybe;
    std::tuple<int, int, int> triple{0, 0, 0};
    template <class V>
    void Reflect(V& v) {
        v("kept", kept);
        v("name", name);
        v("array", array);
        // List adds to what the field already holds, while the plain call replaces a vector. The
        // starting 9 makes the difference visible.
        v.List("list", list);
        v("maybe", maybe);
        v("triple", triple);
    }
};

TEST(Json, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    auto r = Deserialize<Defaults>(R"({"unknown":[1,2],"array":[7],"list":[1,2]})");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value->kept, 5);
    EXPECT_EQ(r.value->name, "hotrod");
    EXPECT_EQ(r.value->array, (std::vector<int>{7})) << "arrays are replaced whatever their length";
    EXPECT_EQ(r.value->list, (std::vector<int>{9, 1, 2})) << "lists are appended to";
    EXPECT_FALSE(r.value->maybe.has_value());
    EXPECT_EQ(Serialize(*r.value),
              R"({"kept":5,"name":"hotrod","array":[7],"list":[9,1,2],"maybe":null,"triple":{"Item1":0,"Item2":0,"Item3":0}})");
}

// mentions is a piece of text the error must contain: either the reason or the path to the bad
// value. Indexes in a path count from 0, so $.list[1] is the second element.
struct BadCase {
    const char* name;
    const char* text;
    const char* mentions;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class JsonFailures : public ::testing::TestWithParam<BadCase> {};

TEST_P(JsonFailures, AreReportedNotThrown) {
    const BadCase& c = GetParam();
    // Declared outside the macro because the statement inside ASSERT_NO_THROW has its own scope,
    // and the result is needed afterwards.
    Result<Defaults> r;
    ASSERT_NO_THROW(r = Deserialize<Defaults>(c.text));
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(Table, JsonFailures,
                         ::testing::Values(BadCase{"NotJson", "{not json", "parse"},
                                           BadCase{"Truncated", R"({"kept":5,"name":"ab)", "parse"},
                                           BadCase{"StringForInt", R"({"kept":"5"})", "$.kept"},
                                           BadCase{"FractionForInt", R"({"kept":2.5})", "whole number"},
                                           BadCase{"IntOutOfRange", R"({"kept":99999999999})", "out of range"},
                                           BadCase{"NumberForString", R"({"name":5})", "$.name"},
                                           BadCase{"ObjectForArray", R"({"array":{}})", "$.array"},
                                           BadCase{"WrongElement", R"({"list":[1,"x"]})", "$.list[1]"},
                                           BadCase{"TopLevelArray", "[1,2]", "expected an object"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct E {
    // The default differs from both values expected below, so a field that was never read would
    // show up.
    Part part = Part::Magnet;
    template <class V>
    void Reflect(V& v) {
        v("part", part);
    }
};

TEST(Json, EnumsReadFromNumbersOrMemberNames) {
    EXPECT_EQ(Deserialize<E>(R"({"part":4})").value->part, Part::Wings);
    EXPECT_EQ(Deserialize<E>(R"({"part":"MachineGun"})").value->part, Part::MachineGun);
    EXPECT_FALSE(Deserialize<E>(R"({"part":"Laser"})").ok());
}

struct WithProperty {
    int setCalls = 0;
    int coins = 0;
    template <class V>
    void Reflect(V& v) {
        // The visitor gets a getter and a setter instead of a reference, so reading JSON runs the
        // setter's side effects. setCalls is not listed and therefore never appears in the output.
        v.Property("Coins", [&] { return coins; }, [&](int c) {
            coins = c;
            ++setCalls;
        });
    }
};

TEST(Json, PropertiesGoThroughTheirSetters) {
    WithProperty w;
    ASSERT_EQ(DeserializeInto(R"({"Coins":12})", w), "");
    EXPECT_EQ(w.coins, 12);
    EXPECT_EQ(w.setCalls, 1);
    EXPECT_EQ(Serialize(w), R"({"Coins":12})");
}

TEST(Json, FloatsPrintShortestAndWholeFloatsKeepTheirPoint) {
    // Widened to double, 1.2f would print as 1.2000000476837158; the digits must be the shortest
    // that still identify the float.
    EXPECT_EQ(ToJson(1.2f).dump(), "1.2");
    EXPECT_EQ(ToJson(5.0f).dump(), "5.0");
    EXPECT_EQ(ToJson(-0.35f).dump(), "-0.35");
    EXPECT_EQ(ToJson(7).dump(), "7");
}

struct Row {
    int trackNumber = 0;
    bool boss = false;
    template <class V>
    void Reflect(V& v) {
        v("trackNumber", trackNumber);
        v("boss", boss);
    }
};

TEST(Json, ArraysOfRecordsAtTopLevel) {
    // The first record omits boss and keeps its default, as a missing key does in a single object.
    auto r = Deserialize<std::vector<Row>>(R"([{"trackNumber":1},{"trackNumber":2,"boss":true}])");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.value->size(), 2u);
    EXPECT_TRUE((*r.value)[1].boss);
}

}  // namespace
