#include "store/database.h"
#include "store/migrations.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace orvane::server;
namespace fs = std::filesystem;

namespace {
class TempDb : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("velumar-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path() const { return (dir_ / "test.db").string(); }
    fs::path dir_;
};

int count(Database& db, const char* table) {
    auto st = db.prepare(std::string("SELECT count(*) FROM ") + table);
    st.step();
    return st.int32(0);
}
} // namespace

TEST_F(TempDb, MigratesToLatestOnceAndReopensWithoutChange) {
    const int latest = migrations().back().version;
    {
        Store store(path());
        EXPECT_EQ(store.schemaVersion(), latest);
        store.db().exec("INSERT INTO settings(key, value) VALUES ('k', 'v')");
    }
    Store again(path());
    EXPECT_EQ(again.schemaVersion(), latest);
    EXPECT_EQ(count(again.db(), "settings"), 1);
    EXPECT_EQ(migrate(again.db()), latest);
}

TEST_F(TempDb, ConnectionIsWalWithForeignKeys) {
    Store store(path());
    auto mode = store.db().prepare("PRAGMA journal_mode");
    mode.step();
    EXPECT_EQ(mode.text(0), "wal");
    auto fk = store.db().prepare("PRAGMA foreign_keys");
    fk.step();
    EXPECT_EQ(fk.int32(0), 1);
    // A right for an operator that does not exist is refused.
    EXPECT_THROW(store.db().exec("INSERT INTO operator_rights(operator, code) VALUES (999, 'AV')"),
                 StoreError);
}

TEST_F(TempDb, TransactionRollsBackUnlessCommitted) {
    Store store(path());
    auto& db = store.db();
    {
        Transaction tx(db);
        db.prepare("INSERT INTO settings(key, value) VALUES (?1, ?2)").bind(1, "a").bind(2, "1").run();
    } // no commit
    EXPECT_EQ(count(db, "settings"), 0);
    {
        Transaction tx(db);
        db.prepare("INSERT INTO settings(key, value) VALUES (?1, ?2)").bind(1, "a").bind(2, "1").run();
        tx.commit();
    }
    EXPECT_EQ(count(db, "settings"), 1);
}

TEST_F(TempDb, EachThreadHasItsOwnConnectionOnTheSameFile) {
    Store store(path());
    Database* mine = &store.db();
    Database* theirs = nullptr;
    std::thread t([&] {
        theirs = &store.db();
        theirs->exec("INSERT INTO settings(key, value) VALUES ('from', 'thread')");
    });
    t.join();
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(count(*mine, "settings"), 1);
}

TEST_F(TempDb, StatementBindsAndReadsTextWithNulBytesAndNulls) {
    Store store(path());
    auto& db = store.db();
    const std::string withNul("a\0b", 3);
    db.prepare("INSERT INTO settings(key, value) VALUES (?1, ?2)").bind(1, "k").bind(2, withNul).run();
    auto st = db.prepare("SELECT value, NULL FROM settings WHERE key = ?1");
    st.bind(1, "k");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), withNul);
    EXPECT_TRUE(st.isNull(1));
    EXPECT_FALSE(st.step());
}

TEST_F(TempDb, BadSqlAndUnopenablePathThrowClearErrors) {
    Store store(path());
    EXPECT_THROW(store.db().prepare("SELEC nonsense"), StoreError);
    EXPECT_THROW(openDatabase("/nonexistent-dir/x/y.db", Database::DefaultBusyTimeout), StoreError);
}

// Statements come back to their connection's cache when done and are handed
// out again for the same SQL: never one still in use, always reset and
// unbound; a statement that outlives its connection still ends cleanly.
TEST_F(TempDb, CachedStatementsStartAfreshAndAreNeverShared) {
    auto db = openDatabase(path(), Database::DefaultBusyTimeout);
    db->exec("CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2), (3)");
    const std::string sql = "SELECT n FROM t WHERE n >= ?1 ORDER BY n";
    {
        auto first = db->prepare(sql);
        first.bind(1, 2);
        ASSERT_TRUE(first.step());
        EXPECT_EQ(first.int64(0), 2);
        // Left mid-way, bound: the next one of the same SQL must not see it.
    }
    for (int round = 0; round < 3; ++round) {
        auto a = db->prepare(sql);
        auto b = db->prepare(sql);
        a.bind(1, 1);
        b.bind(1, 3);
        std::vector<std::int64_t> rows;
        bool bDone = false;
        while (a.step()) {
            rows.push_back(a.int64(0));
            if (!bDone && b.step())
                rows.push_back(100 + b.int64(0));
            else
                bDone = true;
        }
        EXPECT_EQ(rows, (std::vector<std::int64_t>{1, 103, 2, 3})) << round;
    }
    auto unbound = db->prepare(sql);
    EXPECT_FALSE(unbound.step()) << "a parameter left bound from an earlier use";
    auto outliving = std::make_unique<Statement>(db->prepare("SELECT count(*) FROM t"));
    ASSERT_TRUE(outliving->step());
    db.reset();
    outliving.reset();
}

TEST(PrintableLocation, PasswordsAreHiddenWhereverTheUrlGivesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"/srv/orvane/orvane.db", "/srv/orvane/orvane.db"},
        {"/srv/with:colon@at.db", "/srv/with:colon@at.db"},
        {"postgresql://orvane@db.example.org/orvane", "postgresql://orvane@db.example.org/orvane"},
        {"postgresql://orvane:s3cr:et@db.example.org:5432/orvane",
         "postgresql://orvane:***@db.example.org:5432/orvane"},
        {"postgres://u:p@h/d?sslmode=require&password=again&x=1",
         "postgres://u:***@h/d?sslmode=require&password=***&x=1"},
        {"postgresql:///orvane?host=/run/pg&password=tail", "postgresql:///orvane?host=/run/pg&password=***"},
    };
    for (const auto& [given, printed] : cases)
        EXPECT_EQ(printableLocation(given), printed) << given;
}

TEST(PrintableLocation, AFailedConnectionDoesNotTellThePassword) {
    try {
        openDatabase("postgresql://orvane:s3cret@127.0.0.1:1/orvane?connect_timeout=2",
                     Database::DefaultBusyTimeout);
        FAIL() << "connected to port 1";
    } catch (const StoreError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
        EXPECT_NE(message.find("postgresql://orvane:***@127.0.0.1:1/orvane"), std::string::npos)
            << message;
    }
}
