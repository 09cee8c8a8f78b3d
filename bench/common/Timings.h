#pragma once

// Times of one measure over the rounds of a benchmark: the first (cold) run apart,
// the median and spread (lowest to highest) of the warm ones.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

class Timings
{
public:
    void add(double seconds) { m_seconds.push_back(seconds); }
    bool isEmpty() const { return m_seconds.empty(); }

    double cold() const { return m_seconds.empty() ? 0 : m_seconds.front(); }
    // The warm runs, or the cold one when there is no other.
    std::vector<double> warm() const
    {
        std::vector<double> runs(m_seconds.size() > 1 ? m_seconds.begin() + 1 : m_seconds.begin(),
                                 m_seconds.end());
        std::sort(runs.begin(), runs.end());
        return runs;
    }
    double median() const { return middle(warm()); }
    double low() const { return warm().empty() ? 0 : warm().front(); }
    double high() const { return warm().empty() ? 0 : warm().back(); }

    // "name   median s (low to high), cold s"
    void print(const char *name, double scale = 1.0, const char *unit = "s") const
    {
        std::printf("%-34s %9.4f %s  (%.4f to %.4f over %zu warm runs), cold %.4f %s\n", name,
                    median() * scale, unit, low() * scale, high() * scale, warm().size(),
                    cold() * scale, unit);
    }

    // The ratio of two measures' medians, with the spread of the ratios of their runs
    // taken round by round (the runs of one round ran side by side).
    static void printRatio(const char *name, const Timings &top, const Timings &bottom)
    {
        std::vector<double> ratios;
        for (size_t i = 1; i < top.m_seconds.size() && i < bottom.m_seconds.size(); ++i)
            ratios.push_back(top.m_seconds[i] / bottom.m_seconds[i]);
        std::sort(ratios.begin(), ratios.end());
        const double cold = top.cold() / bottom.cold();
        if (ratios.empty()) {
            std::printf("%-34s cold %.2f\n", name, cold);
            return;
        }
        std::printf("%-34s %9.2f    (%.2f to %.2f round by round), cold %.2f\n", name, middle(ratios),
                    ratios.front(), ratios.back(), cold);
    }

private:
    static double middle(const std::vector<double> &sorted)
    {
        if (sorted.empty())
            return 0;
        const size_t half = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
    }

    std::vector<double> m_seconds;
};

// Seconds that `work` takes.
template<typename Work>
double secondsOf(Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Runs `a` and `b` in turn, a cold run and then `rounds` warm ones each, so that both
// see the same machine; prints each in milliseconds.
template<typename A, typename B>
void compareAlternating(const char *first, A &&a, const char *second, B &&b, int rounds)
{
    Timings ta;
    Timings tb;
    for (int i = 0; i <= rounds; ++i) {
        ta.add(secondsOf(a));
        tb.add(secondsOf(b));
    }
    ta.print(first, 1000.0, "ms");
    tb.print(second, 1000.0, "ms");
}
