// The ordered results on their own: units that finish out of turn, a --limit reached in an
// earlier part, and a source that fails part-way, whatever order the threads hand things over in.
#include "cli/ordered_results.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cli {
namespace {

// Two units of one source, fed by hand in the order a case gives.
struct TwoParts {
    explicit TwoParts(std::optional<std::int64_t> limit)
        : results({}, {limit, 8, 1 << 20}, console, nullptr), source(std::make_shared<SourceRecord>()) {
        source->path = "app.exe";
        first = results.begin({source}).front();
        second = results.insertAfter(first, 1).front();
    }

    static LineBatch lines(std::initializer_list<const char*> texts) {
        LineBatch batch;
        for (const char* text : texts) {
            batch.text += std::string(text) + "\n";
            batch.lineEnds.push_back(batch.text.size());
        }
        return batch;
    }

    std::string out;
    std::string err;
    CommandStreams streams{[this](std::string_view text) { out += text; },
                           [this](std::string_view text) { err += text; }, ProgressBar::Hidden};
    Console console{streams, ProgressBar::Hidden};
    OrderedResults results;
    std::shared_ptr<SourceRecord> source;
    OrderedResults::Unit first = nullptr;
    OrderedResults::Unit second = nullptr;
};

const platform::FileError kReadFailure(platform::FileOp::Read, "app.exe", "Input/output error");

TEST(OrderedResults, ALaterPartsLinesPastTheLimitAreNotListed) {
    TwoParts run(std::int64_t{2});
    // The later part is quicker: its lines queue first.
    run.results.add(run.second, TwoParts::lines({"later 1", "later 2"}));
    run.results.finish(run.second, std::nullopt);
    run.results.add(run.first, TwoParts::lines({"first 1"}));
    run.results.finish(run.first, std::nullopt);
    run.results.flush();
    EXPECT_EQ(run.out, "first 1\nlater 1\n");
    EXPECT_FALSE(run.results.anySourceFailed());
}

TEST(OrderedResults, AFailureAfterTheLimitIsNotReported) {
    TwoParts run(std::int64_t{1});
    run.results.add(run.first, TwoParts::lines({"first 1"}));
    // The limit is reached: what goes wrong after it is of a part nobody asked for.
    run.results.finish(run.first, std::nullopt);
    run.results.finish(run.second, kReadFailure);
    run.results.flush();
    EXPECT_EQ(run.out, "first 1\n");
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.results.anySourceFailed());
}

TEST(OrderedResults, TheRestOfAFailedSourceIsNotListed) {
    TwoParts run(std::nullopt);
    run.results.add(run.second, TwoParts::lines({"later 1"}));
    run.results.finish(run.second, std::nullopt);
    run.results.add(run.first, TwoParts::lines({"first 1"}));
    run.results.finish(run.first, kReadFailure);
    run.results.flush();
    // As one thread would: the lines before the failure, the failure, nothing after it.
    EXPECT_EQ(run.out, "first 1\n");
    EXPECT_EQ(run.err, "imsift-scan: cannot read app.exe: Input/output error\n");
    EXPECT_TRUE(run.results.anySourceFailed());
    EXPECT_TRUE(run.results.shouldStop(*run.source));
}

TEST(OrderedResults, UnitsFinishedByManyThreadsAtOnceAreAllListedInOrder) {
    // A unit not in turn marks itself finished without the lock: one that finishes just as the
    // one before it moves the listing on must still be listed, on whichever side it falls.
    std::string out;
    const CommandStreams streams{[&](std::string_view text) { out += text; }, [](std::string_view) {},
                                 ProgressBar::Hidden};
    Console console{streams, ProgressBar::Hidden};
    OrderedResults results({}, {std::nullopt, 8, 1 << 20}, console, nullptr);
    constexpr std::size_t kUnits = 50000;
    constexpr std::size_t kThreads = 8;
    std::vector<std::shared_ptr<SourceRecord>> sources;
    for (std::size_t i = 0; i < kUnits; ++i) {
        sources.push_back(std::make_shared<SourceRecord>());
        sources.back()->path = std::to_string(i);
    }
    const std::vector<OrderedResults::Unit> units = results.begin(sources);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < kUnits; i += kThreads) {
                // Lines from a few units only, so that the threads mostly just finish, as fast as they can.
                if (i % 97 == 0) results.add(units[i], TwoParts::lines({sources[i]->path.c_str()}));
                results.finish(units[i], std::nullopt);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    results.flush();
    EXPECT_EQ(results.unitsAhead(), 0u);
    std::string expected;
    for (std::size_t i = 0; i < kUnits; i += 97) expected += std::to_string(i) + "\n";
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace cli
