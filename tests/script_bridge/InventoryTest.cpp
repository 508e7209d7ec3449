// The classes the scripts can reach, as the real host registers them, against the checked-in
// contract file; and the errors of members a script may not use that way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LuaHostFixture.h"
#include "engine/lua/LuaClass.h"
#include "net/ByteBufferBinding.h"
#include "ui/framework/UIGoTable.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/TrunNumber.h"

namespace Corvane {
namespace {

// Checks the classes and members registered in a real Lua state against a text file of expected
// rows. ParseContract turns the file into normalised rows, Engine::InventoryRows gives the live
// registry in the same form, and Compare reports the differences in both directions as readable
// lines. One test applies this to the real file, and another feeds a small contract with known
// errors to prove that the comparison notices them. The remaining tests pin the file's own totals
// and the messages for members used against their access. A change to the bindings therefore has
// to be matched in the contract file.
std::filesystem::path ContractPath() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "contract" / "inventory.txt";
}

// The contract file: rows in the inventory's text form, and the classes allowed beside them.
struct Contract {
    // Words are joined by single spaces whatever the file's alignment, since rows are compared as
    // text.
    std::vector<std::string> rows;
    std::set<std::string> classes;  // every class a row names
    // Classes that may be registered without their members being listed.
    std::set<std::string> extras;
    // Lines of no known form, kept as they stood apart from any '#' comment, so that they can be
    // reported.
    std::vector<std::string> malformed;
};

Contract ParseContract(std::istream& in) {
    Contract c;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "extra" && w.size() == 2) {
            c.extras.insert(w[1]);
            continue;
        }
        // A head row may carry further words, as in "TrunNumber - class base=Engine.Component",
        // whereas a member row has exactly four.
        const bool head = w.size() >= 3 && w[1] == "-" && (w[2] == "class" || w[2] == "delegate");
        const bool member = w.size() == 4 && (w[2] == "function" || w[2] == "method" || w[2] == "property");
        if (!head && !member) {
            c.malformed.push_back(line);
            continue;
        }
        std::string row = w[0];
        for (size_t i = 1; i < w.size(); ++i) row += " " + w[i];
        c.rows.push_back(row);
        c.classes.insert(w[0]);
    }
    return c;
}

Contract ReadContract() {
    std::ifstream in(ContractPath());
    // EXPECT is used because ASSERT returns without a value and so fits only void functions. A
    // missing file is reported here and parsing goes on with no rows.
    EXPECT_TRUE(in.good()) << ContractPath();
    return ParseContract(in);
}

// A contract row whose form count is "*" takes a row with any count.
bool RowMatches(const std::string& want, const std::string& got) {
    if (want == got) return true;
    if (want.size() < 2 || want.compare(want.size() - 2, 2, " *") != 0) return false;
    // Only the star is dropped and the space before it stays. "RedLinkItem RedPointEnable method
    // *" thus becomes a prefix ending in a space, and a longer kind word cannot match by accident.
    const std::string prefix = want.substr(0, want.size() - 1);
    if (got.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string count = got.substr(prefix.size());
    // What remains must be one or more digits, so the wildcard covers a form count but not an
    // access such as "rw".
    return !count.empty() && std::all_of(count.begin(), count.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::string ClassOfRow(const std::string& row) { return row.substr(0, row.find(' ')); }

// The differences between the contract and the inventory, one line each; empty when they agree.
std::vector<std::string> Compare(const Contract& contract, const std::vector<Engine::InventoryClass>& inventory) {
    std::vector<std::string> actual;
    std::vector<std::string> diff;
    for (const std::string& row : Engine::InventoryRows(inventory)) {
        const std::string cls = ClassOfRow(row);
        // Rows of listed classes are kept for the detailed comparison. For other classes only the
        // head row, recognised by " - ", is reported, so an unlisted class gives one line and not
        // one for each member.
        if (contract.classes.count(cls) != 0) {
            actual.push_back(row);
        } else if (contract.extras.count(cls) == 0 && row.find(" - ") != std::string::npos) {
            diff.push_back("unlisted class: " + cls);
        }
    }
    // Wildcard rows rule out a plain set difference, so each side is searched for a match in the
    // other. RowMatches takes the contract row first, as only that side may hold a star.
    for (const std::string& want : contract.rows) {
        if (std::none_of(actual.begin(), actual.end(), [&](const std::string& got) { return RowMatches(want, got); }))
            diff.push_back("missing: " + want);
    }
    for (const std::string& got : actual) {
        if (std::none_of(contract.rows.begin(), contract.rows.end(),
                         [&](const std::string& want) { return RowMatches(want, got); }))
            diff.push_back("extra:   " + got);
    }
    // A mistyped row counts as a difference; otherwise its member would quietly drop out of the
    // check.
    for (const std::string& line : contract.malformed) diff.push_back("malformed contract line: " + line);
    return diff;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}

// The real host with every binder the game's start-up adds: the facade and the UI bridge (the
// fixture's) and the byte buffer.
struct EveryBinder {
    EveryBinder() {
        // The static initialiser runs once per process, so the binder is added a single time
        // however many tests construct this base.
        static const bool added = [] {
            LuaManager::AddBinder(&BindByteBuffer);
            return true;
        }();
        (void)added;
    }
};

// The order of the bases matters: EveryBinder is constructed first, so the byte buffer's binder is
// in place before the fixture sets up its host.
class InventoryTest : public EveryBinder, public LuaHostFixture {
protected:
    std::string Error(const std::string& chunk) { return host->State()->DoString(chunk).error; }
};

// Every class and member the scripts can reach, as the contract file lists them.
TEST_F(InventoryTest, TheRegistryMatchesTheContractFile) {
    const Contract contract = ReadContract();
    const std::vector<std::string> diff = Compare(contract, Engine::Inventory(L()));
    EXPECT_TRUE(diff.empty()) << diff.size() << " differences from " << ContractPath() << ":\n" << Lines(diff);
}

TEST_F(InventoryTest, TheComparisonNamesMissingExtraAndUnlistedRows) {
    // A contract over two of the real classes, one row wrong in each direction.
    std::istringstream text(R"(
        # comments and blank lines are skipped
        TrunNumber - class base=Engine.Component
        TrunNumber Value method 1
        TrunNumber Spin method *      # not bound
        TrunNumber isImage property rw
        TrunNumber time property rw
        TrunNumber loops property rw
        TrunNumber delayTime property rw
        RedLinkItem - class base=Engine.Component
        RedLinkItem RedPointEnable method *
        RedLinkItem RedPointDisable method 1
        RedLinkItem Link property rw  # bound read-only
        extra UIGoTable
        this line is not a row
    )");
    const Contract contract = ParseContract(text);
    const std::vector<std::string> diff = Compare(contract, Engine::Inventory(L()));
    const auto has = [&](const std::string& line) { return std::find(diff.begin(), diff.end(), line) != diff.end(); };
    EXPECT_TRUE(has("missing: TrunNumber Spin method *")) << Lines(diff);
    // A wrong access appears twice, as the expected row missing and the actual row extra, because
    // the two texts differ in their last word.
    EXPECT_TRUE(has("missing: RedLinkItem Link property rw")) << Lines(diff);
    EXPECT_TRUE(has("extra:   RedLinkItem Link property r")) << Lines(diff);
    EXPECT_TRUE(has("extra:   TrunNumber ValueTo method 1")) << Lines(diff);
    EXPECT_TRUE(has("unlisted class: UIRedPoint")) << Lines(diff);
    // The "extra" line excuses this class, whereas UIRedPoint above has no such line and is
    // reported.
    EXPECT_FALSE(has("unlisted class: UIGoTable")) << Lines(diff);
    // The line is reported with its indentation, so the expected text holds the eight leading
    // spaces of the sample.
    EXPECT_TRUE(has("malformed contract line:         this line is not a row")) << Lines(diff);
    // The rows that agree, a wildcard count among them, are not reported.
    for (const char* agreed : {"TrunNumber Value method 1", "RedLinkItem RedPointEnable method *", "TrunNumber - class"})
        EXPECT_TRUE(std::none_of(diff.begin(), diff.end(),
                                 [&](const std::string& d) { return d.find(agreed) != std::string::npos; }))
            << agreed << "\n"
            << Lines(diff);
}

TEST_F(InventoryTest, TheContractFileHoldsTheFacadeFigures) {
    const Contract contract = ReadContract();
    EXPECT_TRUE(contract.malformed.empty()) << Lines(contract.malformed);
    struct Figures {
        int functions = 0, overloaded = 0, r = 0, w = 0, rw = 0;
    };
    // Tallies one class's rows by kind; the head row has the kind "class" and so adds to no
    // figure.
    const auto figuresOf = [&](const std::string& cls) {
        Figures f;
        for (const std::string& row : contract.rows) {
            if (ClassOfRow(row) != cls) continue;
            std::istringstream words(row);
            std::string name, member, kind, detail;
            words >> name >> member >> kind >> detail;
            if (kind == "function") {
                ++f.functions;
                // A detail of "1" means a single form, so higher counts and the "*" wildcard both
                // count as overloaded.
                f.overloaded += detail != "1";
            }
            // The conditional picks one of the three counters and the increment applies to it; a
            // detail other than "r" or "w" counts as read-write.
            if (kind == "property") (detail == "r" ? f.r : detail == "w" ? f.w : f.rw)++;
        }
        return f;
    };
    const Figures ios = figuresOf("ZEL_IOSUtils");
    // The overloaded functions are part of the total, so 7 of the 171 have more than one form. The
    // properties add up to 38 + 8 + 6 = 52. Adding or removing a facade row means changing these
    // numbers too.
    EXPECT_EQ(ios.functions, 171);
    EXPECT_EQ(ios.overloaded, 7);
    EXPECT_EQ(ios.r, 38);
    EXPECT_EQ(ios.w, 8);
    EXPECT_EQ(ios.rw, 6);
    EXPECT_EQ(figuresOf("ZEL_Component").functions, 26);
    EXPECT_EQ(figuresOf("TweenUtil").functions, 36);
    // The slot search is the facade's own helper, never the scripts'.
    EXPECT_EQ(std::count_if(contract.rows.begin(), contract.rows.end(),
                            [](const std::string& row) { return row.find("ZEL_GetHeroPlayer") != std::string::npos; }),
              0);
}

TEST_F(InventoryTest, MembersUsedAgainstTheirAccessAreErrorsNamingThem) {
    // A static class of this test only, for a write-only static property.
    static int sink = 0;
    sink = 0;
    host->State()->BeginStaticClass("AccessProbe").StaticWriteOnly("Sink", [](int v) { sink = v; });

    auto* badge = Engine::GameObject::Create("badge")->AddComponent<UIRedPoint>();
    // Set from C++, so that the later read can tell whether the refused write to Link changed
    // anything.
    badge->link = "main/mail";
    Engine::PushHandle<UIRedPoint>(L(), Engine::Handle<UIRedPoint>(badge));
    lua_setglobal(L(), "badge");
    auto* number = Engine::GameObject::Create("number")->AddComponent<TrunNumber>();
    Engine::PushHandle<TrunNumber>(L(), Engine::Handle<TrunNumber>(number));
    lua_setglobal(L(), "number");

    struct Case {
        const char* chunk;
        const char* error;
    };
    // Each expected text is a part of the message, so position details that Lua adds around it do
    // not matter.
    const Case cases[] = {
        {"badge.Link = 'x'", "property 'Link' of UIRedPoint is read-only"},
        {"ZEL_IOSUtils.ZEL_FillAmount = 1", "property 'ZEL_FillAmount' of ZEL_IOSUtils is read-only"},
        {"local v = AccessProbe.Sink", "property 'Sink' of AccessProbe is write-only"},
        {"number.nothing = 1", "TrunNumber has no member 'nothing'"},
        {"UIGoTable.New()", "UIGoTable cannot be constructed by scripts"},
        {"UIGoTable()", "UIGoTable cannot be constructed by scripts"},
        {"TrunNumber()", "TrunNumber cannot be constructed by scripts"},
        {"UIRedPoint.New()", "UIRedPoint cannot be constructed by scripts"},
        {"MyScrollList.New()", "MyScrollList cannot be constructed by scripts"},
        {"ZEL_IOSUtils.New()", "ZEL_IOSUtils cannot be constructed by scripts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string error = Error(c.chunk);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Refused uses change nothing; the allowed ones still work.
    EXPECT_EQ(Eval("badge.Link"), "main/mail");
    // Lower-case link is writable while Link only reads, and both reach the same value: after this
    // write, badge.Link gives "main/bag".
    Do("AccessProbe.Sink = 5 badge.link = 'main/bag'");
    EXPECT_EQ(sink, 5);
    EXPECT_EQ(Eval("badge.Link"), "main/bag");
    // Classes with a constructor are unaffected, and rawget sees no stand-in New.
    EXPECT_EQ(Eval("CallBack(function() end) ~= nil"), "true");
    // rawget bypasses metatables, so nil shows that the refusal of New comes from a lookup and not
    // from a field stored in the class table.
    EXPECT_EQ(Eval("rawget(UIGoTable, 'New')"), "nil");
}

}  // namespace
}  // namespace Corvane
