// The number and date helpers run once or more per line of the names file and the test log.
#include "common/DateText.h"
#include "common/NumberText.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace korvale;

namespace {

// Each benchmark pass runs this many texts. Items processed are set to iterations times this
// count, so the reported rate is per text.
constexpr int Inputs = 10'000;

QStringList decimalTexts()
{
    // The fixed seed gives the same texts in every run, so results compare between runs.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> thousandths(0, 999'999);
    QStringList texts;
    for (int i = 0; i < Inputs; ++i) {
        const int value = thousandths(random);
        // Even i gives three decimals and odd i gives two. For value 123456, i = 0 gives "123.456"
        // and i = 1 gives "123.56", since 123456 % 100 is 56.
        texts << (i % 2 ? QString::asprintf("%03d.%02d", value / 1000, value % 100)
                        : QString::asprintf("%03d.%03d", value / 1000, value % 1000));
    }
    return texts;
}

QStringList dateTexts()
{
    std::mt19937 random(2);
    // Offsets of up to 60 × 365 = 21900 days from 1 January 1980, formatted the way log dates are
    // written.
    std::uniform_int_distribution<int> days(0, 60 * 365);
    QStringList texts;
    for (int i = 0; i < Inputs; ++i)
        texts << FormatDateMMDDYYYY(QDate(1980, 1, 1).addDays(days(random)));
    return texts;
}

void ParseDecimalOfReadings(benchmark::State& state)
{
    const QStringList texts = decimalTexts();
    // The same prepared texts are parsed in every iteration. DoNotOptimize keeps each result from
    // being discarded.
    for (auto _ : state) {
        for (const QString& text : texts)
            benchmark::DoNotOptimize(ParseDecimal(text));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(ParseDecimalOfReadings);

void LeadingNumberOfReadings(benchmark::State& state)
{
    const QStringList texts = decimalTexts();
    for (auto _ : state) {
        for (const QString& text : texts)
            benchmark::DoNotOptimize(LeadingNumber(text));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(LeadingNumberOfReadings);

void ParseDateMdyOfLogDates(benchmark::State& state)
{
    const QStringList texts = dateTexts();
    for (auto _ : state) {
        // Every date is parsed with the same year, 2026.
        for (const QString& text : texts)
            benchmark::DoNotOptimize(ParseDateMdy(text, 2026));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(ParseDateMdyOfLogDates);

void FormatTwoDecimalsOfReadings(benchmark::State& state)
{
    // A separate seed keeps these readings independent of the decimal and date texts.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> readings(0.0f, 1000.0f);
    std::vector<float> values(Inputs);
    for (float& value : values)
        value = readings(random);
    for (auto _ : state) {
        for (const float value : values)
            benchmark::DoNotOptimize(FormatTwoDecimals(value));
    }
    state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(FormatTwoDecimalsOfReadings);

void FormatDateMMDDYYYYOfLogDates(benchmark::State& state)
{
    std::vector<QDate> dates;
    // Dates are consecutive days from 1990 rather than random, 10000 days in a row.
    for (int i = 0; i < Inputs; ++i)
        dates.push_back(QDate(1990, 1, 1).addDays(i));
    for (auto _ : state) {
        for (const QDate date : dates)
            benchmark::DoNotOptimize(FormatDateMMDDYYYY(date));
    }
    state.SetItemsProcessed(state.iterations() * dates.size());
}
BENCHMARK(FormatDateMMDDYYYYOfLogDates);

}  // namespace

BENCHMARK_MAIN();
