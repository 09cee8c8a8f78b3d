#pragma once

// The values of one measure over runs or fresh processes, every one of them counted
// (cold runs from fresh processes, say): median and spread.

#include <algorithm>
#include <cstdio>
#include <vector>

class Spread
{
public:
    void add(double value) { m_values.push_back(value); }
    bool isEmpty() const { return m_values.empty(); }
    double median() const
    {
        std::vector<double> sorted = this->sorted();
        const size_t half = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
    }
    double low() const { return sorted().front(); }
    double high() const { return sorted().back(); }
    // "name   median unit  (low to high over n)", scaled
    void print(const char *name, const char *unit, double scale) const
    {
        if (m_values.empty())
            return;
        std::printf("  %-32s %9.3f %s  (%.3f to %.3f over %zu)\n", name, median() * scale, unit,
                    low() * scale, high() * scale, m_values.size());
    }
    // The ratios of two measures taken side by side, value by value.
    static Spread ratios(const Spread &top, const Spread &bottom)
    {
        Spread ratios;
        for (size_t i = 0; i < top.m_values.size() && i < bottom.m_values.size(); ++i)
            ratios.add(top.m_values[i] / bottom.m_values[i]);
        return ratios;
    }

private:
    std::vector<double> sorted() const
    {
        std::vector<double> values = m_values;
        std::sort(values.begin(), values.end());
        return values;
    }

    std::vector<double> m_values;
};
