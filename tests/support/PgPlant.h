#pragma once
// Test support for the report against the test cluster: the stock the default run must show, the server
// clock, and a writer that works the boxes of another company while the report runs.

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace pgtest {

struct StockTotals {
    long long rows = 0; // one per product
    double caixas = 0, peso = 0, valor = 0;
    double caixasSemValor = 0, pesoSemValor = 0; // of the rows with no VALOR_TOTAL (a product without cost)
};

// The default filters' stock straight from the tables of the database ADMINURI names: company 1, its
// default warehouse 101, boxes neither shipped, cancelled nor blocked, of the four classifications,
// produced 0 to 9999 days before 30/06/2025; only SIF when given.
StockTotals expectedStock(const std::string& adminUri, std::optional<long long> sif = std::nullopt);
// The totals of a CSV that est026-batch wrote (header of display names, C-locale numbers).
StockTotals csvTotals(const std::string& path);
// Puts the server clock of the database at 30/06/2025, keeping the time of day.
void pinServerClock(const std::string& adminUri);
// The same cluster's database DBNAME as the cluster's administrator.
std::string adminUriFor(const std::string& dbname);

// Ships, creates and moves boxes of company 4 (warehouses 401 and 402), one small transaction at a time,
// until stopped: the plant's forklifts and shipping desk beside the report's users.
class PlantWriter {
public:
    explicit PlantWriter(std::string adminUri);
    ~PlantWriter();
    PlantWriter(const PlantWriter&) = delete;
    PlantWriter& operator=(const PlantWriter&) = delete;
    // Stops and returns the number of writes done; error() says why it stopped early, if it did.
    long long stop();
    const std::string& error() const { return error_; }

private:
    void work();
    std::string uri_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> writes_{0};
    std::string error_;
    std::thread thread_;
};

} // namespace pgtest
