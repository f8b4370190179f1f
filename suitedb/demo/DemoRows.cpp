/*
 * Generates the demo plant's rows and pushes them through a RowSink, so the data does not depend
 * on the database behind it. writeDemoRows settles the day, seeds one Random and runs two stages:
 * writeReferenceData writes the small tables and notes the generated ids in a Plant, then
 * writeBoxes draws from those ids for the boxes and their reception items. Both stages share the
 * one generator, so adding, removing or moving a draw changes what is drawn after it. A sink must
 * allow several table writers to be open at once, with their rows interleaved.
 */
#include "suitedb/demo/DemoRows.h"

#include "suitedb/demo/Bitmap.h"
#include "suitedb/demo/Random.h"
#include "secrets/RoleVerifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace suitedb {
namespace {

// Keeps three decimals: 12.34567 becomes 12345.67, rounds to 12346 and gives 12.346.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

struct Company {
    long long code;
    const char* name;
    const char* tradeName;
    const char* cnpj;
    int share; // percent of the boxes
};

// Codes must run from 1 without gaps, because the per-company lists are indexed by code - 1.
// Shares must add up to 100, because a pick from 1 to 100 is matched against their running sum. A
// fifth company would also need the fixed 4 changed in the resize calls and in the remainders that
// deal out orders, receptions and tables.
const Company kCompanies[] = {
    {1, "Frigorífico Bom Corte Ltda", "BOM CORTE", "12.345.678/0001-90", 40},
    {2, "Frigorífico Serra Azul S.A.", "SERRA AZUL", "23.456.789/0001-01", 30},
    {3, "Carnes Vale do Rio Ltda", "VALE DO RIO", "34.567.890/0001-12", 20},
    {4, "Entreposto Norte Alimentos Ltda", "NORTE", "45.678.901/0001-23", 10},
};

// The code is company * 100 + number, so the second warehouse of company 3 is 302. Each one gets
// three chambers, and the box loop relies on chambers not being empty.
struct Warehouse {
    long long code;
    long long company;
    bool active;
    std::vector<long long> chambers; // ID_CAMARA
};

// A product's place in the list makes its code, so inserting one in the middle renumbers those
// after it and changes the sequentials of later lines.
struct Line {
    long long code;
    const char* name;
    const char* classification;
    long long conservation; // 0: varies per product
    std::vector<const char*> products;
};

// Built on the first call and then shared. The order matters: a running index over all products
// sets each sequential and decides which products have no cost. The last line leaves a case
// without products.
const std::vector<Line>& lines() {
    static const std::vector<Line> all = {
        {1, "CARCAÇAS BOVINAS", "CCO", 1,
         {"MEIA CARCAÇA BOVINA", "QUARTO DIANTEIRO", "QUARTO TRASEIRO", "PONTA DE AGULHA", "TRASEIRO SERROTE",
          "DIANTEIRO 5 COSTELAS", "CARCAÇA NOVILHA", "CARCAÇA VACA", "MEIA CARCAÇA BUBALINA", "CARCAÇA OVINA"}},
        {2, "CORTES BOVINOS RESFRIADOS", "CSO", 1,
         {"PICANHA", "ALCATRA", "CONTRAFILÉ", "FILÉ MIGNON", "MAMINHA", "FRALDINHA", "COXÃO MOLE", "COXÃO DURO",
          "PATINHO", "LAGARTO", "CUPIM", "ACÉM", "PALETA", "MUSCULO TRASEIRO"}},
        {3, "CORTES BOVINOS CONGELADOS", "CSO", 2,
         {"PICANHA CONG.", "ALCATRA CONG.", "CONTRAFILÉ CONG.", "FILÉ MIGNON CONG.", "COSTELA CONG.",
          "PEITO CONG.", "ACÉM CONG.", "MÚSCULO CONG.", "RETALHO CONG. 80VL", "RETALHO CONG. 90VL"}},
        {4, "CORTES SUÍNOS", "CSO", 0,
         {"LOMBO SUÍNO", "PERNIL SUÍNO", "COSTELA SUÍNA", "PALETA SUÍNA", "BARRIGA SUÍNA", "COPA LOMBO",
          "FILÉ SUÍNO", "PANCETA"}},
        {5, "MIÚDOS BOVINOS", "MIU", 0,
         {"FÍGADO BOVINO", "CORAÇÃO BOVINO", "LÍNGUA BOVINA", "RIM BOVINO", "BUCHO BOVINO", "RABO BOVINO",
          "TENDÃO", "MOCOTÓ"}},
        {6, "MIÚDOS SUÍNOS", "MIU", 0, {"FÍGADO SUÍNO", "CORAÇÃO SUÍNO", "PÉ SUÍNO", "ORELHA SUÍNA", "MÁSCARA SUÍNA"}},
        {7, "SUBPRODUTOS", "SUB", 4,
         {"SEBO BOVINO", "OSSO BOVINO", "COURO VERDE", "FARINHA DE CARNE E OSSO", "SANGUE", "BILE"}},
        {8, "INDUSTRIALIZADOS", "CSO", 3,
         {"CHARQUE", "CARNE TEMPERADA", "HAMBÚRGUER BOVINO", "LINGUIÇA TOSCANA", "ALMÔNDEGA"}},
        {9, "EXPORTAÇÃO (SEM PRODUTOS)", "CSO", 1, {}},
    };
    return all;
}

// The position plus one is the id: CONGELADO has index 1 and id 2, the number the lines above use
// for conservation.
const char* const kConservation[] = {"RESFRIADO", "CONGELADO", "TEMPERADO", "SALGADO"};

struct Species {
    const char* code;
    const char* name;
};
const Species kSpecies[] = {{"PRD", "PRODUÇÃO"},      {"REC", "RECEPÇÃO DE PRODUTO"}, {"TRF", "TRANSFERÊNCIA"},
                            {"DEV", "DEVOLUÇÃO DE VENDA"}, {"REP", "REPROCESSO"},     {"AJU", "AJUSTE DE ESTOQUE"}};

const long long kSif[] = {1234, 2546, 3310, 4021, 337};

const char* const kFarmFirst[] = {"Fazenda", "Agropecuária", "Sítio", "Pecuária", "Cooperativa", "Granja"};
const char* const kFarmSecond[] = {"Santa Rita", "Boa Vista", "São João", "Três Irmãos", "Bela Vista",
                                   "Santo Antônio", "Rio Verde", "Campo Alegre", "Primavera", "Água Limpa"};
const char* const kCustomerFirst[] = {"Supermercados", "Distribuidora", "Açougue", "Atacadão", "Comercial",
                                      "Exportadora"};
const char* const kCustomerSecond[] = {"Central", "Paulista", "do Vale", "Nordeste", "Sul Carnes", "Pampa",
                                       "Litoral", "Planalto"};

// Carries the generated ids from the first stage to the second. It must be filled before
// writeBoxes runs, because the boxes pick their references from these lists and so point only at
// rows that were written.
struct Plant {
    std::vector<Warehouse> warehouses;
    std::vector<long long> productSequentials;
    std::map<long long, long long> chamberWarehouse;
    std::vector<std::vector<long long>> ordersByCompany;      // index company-1
    std::vector<std::vector<long long>> receptionsByCompany;  // ID_RECEPCAO_PRODUTO
    std::map<long long, bool> receptionHasInvoice;
    std::vector<std::vector<long long>> tablesByCompany;      // ID_TABELA_PCP
    std::map<long long, char> tableOperation;
};

void writeReferenceData(RowSink& sink, Random& rng, const DemoOptions& o, const std::string& rolePassword,
                        Plant& plant) {
    const double today = o.today;
    {
        // The blocks limit how long the writers live: they are destroyed at the closing brace,
        // before the next group is opened.
        auto roles = sink.table("zdb_roles", {"NAME", "PASSWORD_SHA256"});
        roles->row({std::string("ZEPRA_USER"),
                    zdb::secrets::makeRoleVerifier(QByteArray::fromStdString(rolePassword)).toStdString()});
        auto settings = sink.table("zdb_server_settings", {"NAME", "VALUE"});
        settings->row({std::string("CLOCK_OFFSET_SECONDS"), 0LL});
    }
    {
        auto empresa = sink.table("zepra_fis__empresa", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "LOGOTIPO"});
        for (const Company& c : kCompanies)
            empresa->row({c.code, std::string(c.name), std::string(c.tradeName), std::string(c.cnpj),
                         c.code == 1 ? Value(Blob{demoLogoBitmap(96, 30)}) : Value(Null{})});
        auto perm = sink.table("zepra__usuario_empresa", {"USUARIO", "CODIGO_EMPRESA"});
        for (long long c : {1LL, 2LL, 3LL}) perm->row({std::string("ZEPRA_DEMO"), c});
        for (long long c : {1LL, 2LL, 3LL, 4LL}) perm->row({std::string("ZEPRA_ADMIN"), c});
    }
    {
        auto almox = sink.table("zepra_mat__almoxarifado", {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "NOME", "ATIVO"});
        auto camara = sink.table("zepra_mat__camara", {"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO",
                                                  "CODIGO_ALMOXARIFADO", "NAO_DISPONIVEL_VENDA"});
        auto param = sink.table("zepra_ven__parametros", {"CODIGO_EMPRESA", "ALMOXARIFADO_PADRAO"});
        const char* const names[] = {"ALMOXARIFADO CENTRAL", "EXPEDIÇÃO", "ENTREPOSTO"};
        const char* const chamberKinds[] = {"RESFRIADOS", "CONGELADOS", "ESTOCAGEM", "SEQUESTRO"};
        int chamberNumber = 0;
        for (const Company& c : kCompanies) {
            const int count = c.code == 1 ? 3 : 2;
            for (int w = 1; w <= count; ++w) {
                // Only warehouse 103 is inactive, so every company keeps at least two active ones.
                Warehouse wh{c.code * 100 + w, c.code, !(c.code == 1 && w == 3), {}};
                // The suite's active flags are numbers: 1 active, 0 inactive (the lookups filter ATIVO = 1).
                almox->row({wh.code, c.code, std::string(names[w - 1]) + " " + c.tradeName, wh.active ? 1LL : 0LL});
                for (int k = 0; k < 3; ++k) {
                    ++chamberNumber;
                    // The counter runs on across warehouses, so ids (501, 502 and on) and codes
                    // (11, 12 and on) are unique in the plant, while NUMERO_CAMARA starts again at
                    // 1 in each warehouse.
                    const long long id = 500 + chamberNumber;
                    const long long code = 10 + chamberNumber;
                    // Every fourth chamber is kept from sales (sequestered goods); some leave the flag empty.
                    Value notForSale{Null{}};
                    // Chamber 4 gets 1, chamber 5 gets 0 and chamber 3 stays NULL. Chamber 12 is
                    // divisible by both four and three and gets 1, because the test for four comes
                    // first.
                    if (chamberNumber % 4 == 0) notForSale = 1LL;
                    else if (chamberNumber % 3 != 0) notForSale = 0LL;
                    char desc[80];
                    std::snprintf(desc, sizeof desc, "CÂMARA %02d - %s", k + 1, chamberKinds[chamberNumber % 4]);
                    camara->row({id, code, static_cast<long long>(k + 1), std::string(desc), wh.code, notForSale});
                    wh.chambers.push_back(id);
                    plant.chamberWarehouse[id] = wh.code;
                }
                // Done only after the chamber loop, because push_back copies wh, and chambers
                // added later would be missing from the plant.
                plant.warehouses.push_back(wh);
            }
            param->row({c.code, c.code * 100 + 1});
        }
    }
    {
        auto tc = sink.table("zepra_ven__tipo_conservacao", {"ID_TIPO_CONSERVACAO", "DESCRICAO"});
        for (long long i = 0; i < 4; ++i) tc->row({i + 1, std::string(kConservation[i])});
        auto linha = sink.table("zepra_ven__linha", {"SEQUENCIAL_LINHA", "CODIGO_LINHA", "DESCRICAO"});
        auto produto = sink.table("zepra_ven__produto", {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO",
                                                    "SEQUENCIAL_LINHA", "ID_TIPO_CONSERVACAO", "TIPO_CLASSIFICACAO"});
        auto custo = sink.table("zepra_cst__custo_produto_acabado", {"SEQUENCIAL_PRODUTO", "VALOR_KG"});
        long long index = 0;
        for (const Line& l : lines()) {
            // Sequentials differ from codes on purpose, so mixing them up shows.
            const long long lineSequential = 100 + l.code * 7;
            linha->row({lineSequential, l.code, std::string(l.name)});
            for (size_t j = 0; j < l.products.size(); ++j, ++index) {
                const long long sequential = 1000 + index * 3;
                const long long code = l.code * 1000 + static_cast<long long>(j) + 1;
                // A draw happens only where the line leaves conservation at 0, so switching a line
                // between 0 and a fixed value shifts the random data after it.
                const long long conservation = l.conservation ? l.conservation : rng.between(1, 4);
                produto->row({sequential, code, std::string(l.products[j]), lineSequential, conservation,
                             std::string(l.classification)});
                plant.productSequentials.push_back(sequential);
                // Indexes 5, 16, 27 and so on get no cost row, while 7, 30 and 53 get a row with a
                // NULL cost, so both ways of lacking a cost occur.
                if (index % 11 == 5) continue; // no cost registered
                custo->row({sequential, index % 23 == 7 ? Value(Null{}) : Value(std::round((6 + rng.unit() * 44) * 10000) / 10000)});
            }
        }
    }
    {
        auto mix = sink.table("zepra_ven__produto_mix", {"ID_PRODUTO_MIX", "DESCRICAO"});
        auto item = sink.table("zepra_ven__produto_mix_item", {"ID_PRODUTO_MIX_ITEM", "ID_PRODUTO_MIX", "SEQUENCIAL_PRODUTO"});
        const char* const mixes[] = {"MIX CHURRASCO", "MIX EXPORTAÇÃO CHINA", "MIX VAREJO SUL", "MIX MIÚDOS",
                                     "MIX FOOD SERVICE", "MIX PROMOCIONAL"};
        long long itemId = 0;
        for (long long m = 0; m < 6; ++m) {
            mix->row({m + 1, std::string(mixes[m])});
            // Each mix starts from a fresh copy, and a picked product is erased from it, so none
            // occurs twice in one mix.
            std::vector<long long> pool = plant.productSequentials;
            const long long count = rng.between(4, 10);
            for (long long k = 0; k < count && !pool.empty(); ++k) {
                const size_t pick = rng.below(pool.size());
                item->row({++itemId, m + 1, pool[pick]});
                pool.erase(pool.begin() + static_cast<long>(pick));
            }
        }
        auto especie = sink.table("zepra_mat__especie", {"CODIGO_ESPECIE", "DESCRICAO"});
        for (const Species& s : kSpecies) especie->row({std::string(s.code), std::string(s.name)});
        auto sif = sink.table("zepra_ven__sif", {"CODIGO_SIF", "DESCRICAO"});
        for (long long s : kSif) sif->row({s, "SIF " + std::to_string(s)});
    }
    // Minimums hold for small sizes: 20000 boxes would give 10 suppliers and 5 customers, so 12
    // and 10 are used; 100000 boxes give 50 and 25.
    const long long suppliers = std::max(12LL, o.boxes / 2000);
    const long long customers = std::max(10LL, o.boxes / 4000);
    {
        auto ent = sink.table("zepra_ven__entidade", {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "TIPO_ENTIDADE"});
        // Suppliers take the first ids and customers the next: with 12 and 10, ids 13 to 22 are
        // customers. The orders and receptions below rely on this split.
        for (long long i = 1; i <= suppliers + customers; ++i) {
            const bool supplier = i <= suppliers;
            std::string name = supplier ? std::string(kFarmFirst[rng.below(6)]) + " " + kFarmSecond[rng.below(10)]
                                        : std::string(kCustomerFirst[rng.below(6)]) + " " + kCustomerSecond[rng.below(8)];
            name += " " + std::to_string(i);
            ent->row({i, 5000 + i, name, std::string(supplier ? "F" : "C")});
        }
    }
    plant.ordersByCompany.resize(4);
    plant.receptionsByCompany.resize(4);
    plant.tablesByCompany.resize(4);
    {
        auto ov = sink.table("zepra_ven__ordem_venda", {"ID_ORDEM_VENDA", "CODIGO_EMPRESA", "ID_ENTIDADE", "DESCRICAO",
                                                   "NUMERO_REFERENCIA_CLIENTE", "DATA_EMISSAO"});
        // At least 12 orders leave each company three or more, so the box loop never draws from an
        // empty list. The minimums for receptions and tables do the same.
        const long long orders = std::max(12LL, o.boxes / 800);
        for (long long i = 1; i <= orders; ++i) {
            // Dealt out in turn: order 4 goes to company 4 and order 5 to company 1 again.
            // Receptions and tables follow the same pattern.
            const long long company = (i - 1) % 4 + 1;
            const long long id = 70000 + i;
            const long long customer = suppliers + rng.between(1, customers);
            char desc[160];
            std::snprintf(desc, sizeof desc, "CONTRATO %lld - FORNECIMENTO DE CORTES %s - ENTREGA PARCELADA %lld",
                          id, i % 2 ? "RESFRIADOS" : "CONGELADOS", i % 12 + 1);
            char ref[32];
            std::snprintf(ref, sizeof ref, "PO-2025-%04lld", i);
            ov->row({id, company, customer, std::string(desc), std::string(ref), Day{today - rng.between(0, 400)}});
            plant.ordersByCompany[company - 1].push_back(id);
        }
        auto rp = sink.table("zepra_ven__recepcao_produto", {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "ID_ENTIDADE",
                                                        "NUMERO_NOTA_ENTRADA", "DATA_RECEPCAO"});
        const long long receptions = std::max(20LL, o.boxes / 100);
        for (long long i = 1; i <= receptions; ++i) {
            const long long company = (i - 1) % 4 + 1;
            const long long id = 300000 + i;
            const bool invoice = !rng.chance(0.15);
            rp->row({id, company, rng.between(1, suppliers), invoice ? Value(100000 + i * 3) : Value(Null{}),
                    Day{today - rng.between(0, 720) + rng.between(6 * 60, 18 * 60) / 1440.0}});
            plant.receptionsByCompany[company - 1].push_back(id);
            plant.receptionHasInvoice[id] = invoice;
        }
        auto pcp = sink.table("zepra_pcp__tabela_pcp", {"ID_TABELA_PCP", "CODIGO_EMPRESA", "OPERACAO", "DATA_ABERTURA",
                                                   "DATA_ENCERRAMENTO"});
        const long long tables = std::max(30LL, o.boxes / 250);
        for (long long i = 1; i <= tables; ++i) {
            const long long company = (i - 1) % 4 + 1;
            const long long id = 800000 + i;
            const double r = rng.unit();
            const char operation = r < 0.2 ? 'R' : r < 0.6 ? 'D' : 'A';
            // The time is a fraction of a day: 450 minutes is 7:30, or 0.3125.
            const double opened = today - rng.between(0, 720) + rng.between(5 * 60, 10 * 60) / 1440.0;
            // About one table in ten stays open with a NULL end; for the others, 36 hours adds 1.5
            // days.
            const Value closed = rng.chance(0.1) ? Value(Null{}) : Value(Day{opened + rng.between(1, 48) / 24.0});
            pcp->row({id, company, std::string(1, operation), Day{opened}, closed});
            plant.tablesByCompany[company - 1].push_back(id);
            plant.tableOperation[id] = operation;
        }
    }
    {
        auto erro = sink.table("zepra_fis__erro_contabilizacao",
                      {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"});
        // Grows by whole sentences to at least 320 bytes, so one error text is far longer than the
        // rest.
        std::string longText = "Conta contábil de estoque não parametrizada para o produto na operação de entrada. ";
        while (longText.size() < 320) longText += "Verifique o cadastro de parâmetros contábeis da empresa e do produto. ";
        erro->row({1LL, Day{today - 1}, 4711LL, std::string("NF ENTRADA"), std::string("100003"), longText});
        erro->row({1LL, Day{today - 2}, 4712LL, std::string("NF SAÍDA"), std::string("204518"),
                  std::string("Centro de custo inexistente para o histórico 312.")});
        erro->row({1LL, Day{today - 2}, 4713LL, std::string("ACERTO ESTOQUE"), std::string("AJ-0091"),
                  std::string("Lançamento sem contrapartida: débito 1.1.3.01 sem crédito correspondente.")});
        erro->row({2LL, Day{today - 3}, 5120LL, std::string("NF ENTRADA"), std::string("100012"),
                  std::string("Fornecedor sem conta contábil vinculada.")});
        erro->row({2LL, Day{today}, 5121LL, std::string("NF SAÍDA"), std::string("204777"),
                  std::string("Período contábil encerrado para a data do documento.")});
    }
}

// The labelled boxes: the bulk of the file.
void writeBoxes(RowSink& sink, Random& rng, const DemoOptions& o, Plant& plant) {
    auto box = sink.table("zepra_pcp__lote_entrada",
                 {"NUMERO_CAIXA", "SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO", "ID_CAMARA", "ID_ITEM_RECEPCAO_PRODUTO",
                  "ID_TABELA_PCP", "ID_ORDEM_VENDA", "CODIGO_SIF", "ESPECIE_MOVIMENTO", "PESO", "QUANTIDADE",
                  "DATA_PRODUCAO", "TIPO", "CANCELADO", "EXPEDIDO", "BLOQUEADO", "DATA_MOVIMENTACAO_SAIDA"});
    std::map<std::pair<long long, long long>, long long> items; // (reception, product) -> item id
    const double today = o.today;
    const size_t productCount = plant.productSequentials.size();
    // Holds pointers into plant.warehouses, so that vector must not change while the boxes are
    // written.
    std::vector<const Warehouse*> active;
    for (const Warehouse& w : plant.warehouses)
        if (w.active) active.push_back(&w);
    // Inactive warehouses count here too, so the chambers of 103 are sure of a box once the file
    // is large enough.
    std::vector<long long> allChambers;
    for (const Warehouse& w : plant.warehouses)
        for (long long c : w.chambers) allChambers.push_back(c);

    // Zero stands for a missing value and becomes NULL, which works because the generated ids
    // start above zero.
    auto optional = [](long long v) { return v ? Value(v) : Value(Null{}); };
    // One buffer serves all the boxes, in the order of the columns above. Each of the 17 cells
    // must be set for every box, or it would keep the value of the one before.
    std::vector<Value> row(17);
    long long i = 0;
    // The counter moves in the copy loop at the bottom, because one pass may write two boxes.
    while (i < o.boxes) {
        // The first boxes put every product and every chamber in stock, so every filter value of the
        // demo selects something even in small files.
        const bool coverProduct = static_cast<size_t>(i) < productCount;
        // With 66 products and 27 chambers, i from 0 to 65 covers the products and 66 to 92 the
        // chambers; i = 66 takes the first, 501. Fewer than 93 boxes leave some of them uncovered.
        const bool coverChamber = !coverProduct && static_cast<size_t>(i) < productCount + allChambers.size();
        const Warehouse* wh = nullptr;
        long long chamber = 0;
        if (coverChamber) {
            // The chamber is given here, so the warehouse is looked up from it and the two agree.
            chamber = allChambers[static_cast<size_t>(i) - productCount];
            for (const Warehouse& w : plant.warehouses)
                if (w.code == plant.chamberWarehouse[chamber]) wh = &w;
        } else {
            // The running sums are 40, 70, 90 and 100, so a pick of 75 passes the first two and
            // lands on company 3.
            const long long pick = rng.between(1, 100);
            long long company = 1;
            for (int acc = 0; const Company& c : kCompanies) {
                acc += c.share;
                if (pick <= acc) {
                    company = c.code;
                    break;
                }
            }
            std::vector<const Warehouse*> options;
            // An inactive warehouse joins the choice with a 5 percent chance, so a few boxes lie
            // there too. That chance is drawn only for inactive ones, because || stops at a true
            // left side.
            for (const Warehouse& w : plant.warehouses)
                if (w.company == company && (w.active || rng.chance(0.05))) options.push_back(&w);
            if (options.empty()) options = active;
            wh = options[rng.below(options.size())];
            if (!rng.chance(0.15)) chamber = wh->chambers[rng.below(wh->chambers.size())];
        }
        // Read from the warehouse, since the chamber branch draws no company. The table, reception
        // and order below then belong to the same company as the box.
        const long long company = wh->company;
        const long long product = coverProduct ? plant.productSequentials[static_cast<size_t>(i)]
                                               : plant.productSequentials[rng.below(productCount)];
        const double produced = today - static_cast<double>(rng.between(0, 720)) + rng.between(6 * 60, 22 * 60 - 1) / 1440.0;

        long long table = 0, item = 0;
        std::string species;
        // About 62 percent come from a production table and 30 percent from a reception; the other
        // 8 percent have neither document.
        const double source = rng.unit();
        const auto& tables = plant.tablesByCompany[company - 1];
        const auto& receptions = plant.receptionsByCompany[company - 1];
        if (source < 0.62) {
            table = tables[rng.below(tables.size())];
            species = plant.tableOperation[table] == 'R' ? "REP" : "PRD";
        } else if (source < 0.92) {
            const long long reception = receptions[rng.below(receptions.size())];
            // Boxes with the same reception and product share one item. try_emplace adds an entry
            // only for a new pair, and size() already counts it, so the first item gets 900001.
            auto [it, added] = items.try_emplace({reception, product}, 0);
            if (added) it->second = 900000 + static_cast<long long>(items.size());
            item = it->second;
            species = "REC";
            // Boxes received without an invoice were repacked: their document is the production table.
            if (!plant.receptionHasInvoice[reception] && rng.chance(0.5)) table = tables[rng.below(tables.size())];
        } else {
            static const char* const others[] = {"TRF", "DEV", "AJU"};
            species = others[rng.below(3)];
        }
        const auto& orders = plant.ordersByCompany[company - 1];
        const long long order = rng.chance(0.3) ? orders[rng.below(orders.size())] : 0;
        const double sifPick = rng.unit();
        const long long sif = sifPick < 0.02 ? 0 : kSif[rng.below(5)];
        const double weight = round3(5 + rng.unit() * 30);
        const long long quantity = rng.chance(0.01) ? 0 : rng.between(1, 12);
        const double typePick = rng.unit();
        // The || terms are joined before the ?: applies, so covering boxes are always "E". The
        // others split into about 96 percent "E", 2 percent "S" and 2 percent "T".
        const char* type = coverProduct || coverChamber || typePick < 0.96 ? "E" : typePick < 0.98 ? "S" : "T";
        // Covering boxes are never cancelled, shipped or blocked and get no twin, so they stay in
        // stock.
        const bool clean = coverProduct || coverChamber;
        const bool cancelled = !clean && rng.chance(0.02);
        // A box is never both cancelled and shipped, while blocked may go with either.
        const bool shipped = !clean && !cancelled && rng.chance(0.30);
        const bool blocked = !clean && rng.chance(0.04);
        double exitDate = 0;
        if (cancelled || shipped) {
            // Counts from the whole production day, adds days and a time, and caps the result at
            // 0.9 of the demo's day, which is 21:36. A box made 10 days ago that draws 30 days
            // gets the cap instead of a future date.
            exitDate = std::min(today + 0.9, std::floor(produced) + rng.between(1, 90) + rng.between(6 * 60, 20 * 60) / 1440.0);
            // A few old exits were never dated: the kind of record the base-date check refuses.
            if (produced < today - 150 && rng.chance(0.005)) exitDate = 0;
        }

        // Now and then a box is followed by a twin whose weight was never read (NULL), always beside a
        // weighed one, so every grouping of the report still has weight.
        const int copies = !clean && rng.chance(0.01) ? 2 : 1;
        // The test on i drops a twin that would go past o.boxes, so the count is exact. A twin
        // differs from its box only in number and weight.
        for (int copy = 0; copy < copies && i < o.boxes; ++copy, ++i) {
            row[0] = 10000000 + i + 1;
            row[1] = product;
            row[2] = wh->code;
            row[3] = optional(chamber);
            row[4] = optional(item);
            row[5] = optional(table);
            row[6] = optional(order);
            row[7] = optional(sif);
            row[8] = species;
            row[9] = copy == 1 ? Value(Null{}) : Value(weight);
            row[10] = optional(quantity);
            row[11] = Day{produced};
            row[12] = std::string(type);
            row[13] = static_cast<long long>(cancelled);
            row[14] = static_cast<long long>(shipped);
            row[15] = static_cast<long long>(blocked);
            // Zero covers both the boxes without an exit and the exits left undated.
            row[16] = exitDate > 0 ? Value(Day{exitDate}) : Value(Null{});
            box->row(row);
        }
    }

    // The history: boxes produced and shipped within the two years, from a generator of their own so the
    // boxes above come out the same with or without them.
    Random past(o.seed ^ 0x5eedf00dULL);
    // These are plain production boxes in active warehouses. They have no order and no reception
    // item, so the reception item table below does not change with the history.
    for (long long k = 0; k < o.shippedHistory; ++k) {
        const Warehouse& wh = *active[past.below(active.size())];
        const auto& tables = plant.tablesByCompany[wh.company - 1];
        const double produced = today - static_cast<double>(past.between(0, 720)) + past.between(6 * 60, 22 * 60 - 1) / 1440.0;
        // Numbering goes on after the main boxes: with 20000 of them, the first here is 10020001.
        row[0] = 10000000 + o.boxes + k + 1;
        row[1] = plant.productSequentials[past.below(productCount)];
        row[2] = wh.code;
        row[3] = optional(past.chance(0.15) ? 0 : wh.chambers[past.below(wh.chambers.size())]);
        row[4] = Value(Null{});
        row[5] = optional(tables[past.below(tables.size())]);
        row[6] = Value(Null{});
        row[7] = optional(kSif[past.below(5)]);
        row[8] = std::string("PRD");
        row[9] = round3(5 + past.unit() * 30);
        row[10] = optional(past.between(1, 12));
        row[11] = Day{produced};
        row[12] = std::string("E");
        row[13] = 0LL;
        row[14] = 1LL;
        row[15] = 0LL;
        // The exit is at noon: a box made 5 days ago that draws 2 days left 3 days ago at 12:00.
        row[16] = Day{std::min(today + 0.9, std::floor(produced) + past.between(1, 90) + 0.5)};
        box->row(row);
    }

    // Written last, because item ids are handed out only while the boxes are being drawn.
    auto irp = sink.table("zepra_ven__item_recepcao_produto",
                 {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO"});
    // The map is ordered by reception and product; putting the id first in each pair lets the sort
    // give rows in id order.
    std::vector<std::pair<long long, std::pair<long long, long long>>> ordered;
    for (const auto& [key, id] : items) ordered.push_back({id, key});
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [id, key] : ordered) irp->row({id, key.first, key.second});
}

} // namespace

void writeDemoRows(RowSink& sink, const DemoOptions& options, const std::string& rolePassword) {
    // Works on a copy, because a today of 0 must be replaced before either stage reckons dates
    // from it.
    DemoOptions o = options;
    if (o.today == 0) o.today = defaultDemoToday();
    Random rng(o.seed);
    Plant plant;
    writeReferenceData(sink, rng, o, rolePassword, plant);
    writeBoxes(sink, rng, o, plant);
}

} // namespace suitedb
