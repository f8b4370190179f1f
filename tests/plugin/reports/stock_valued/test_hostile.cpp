// Hostile texts in every text field of the EST026 panel: each value is typed (or pasted, when no keyboard
// can type it) and the field is left as a user does; then the report is run. What the field and the run do
// is predicted from the field's rules and the database, independently of the form: the key filter, the
// leave-field check (quiet, a warning, or an error), and a run that stops with its message, fails with an
// error, or opens exactly the EST026 statement with only its sections switched, every value bound as a
// number or a date, and the rows a plain count over the tables gives. No case changes the database's tables.
#include "Est026Fixture.h"
#include "HostileValues.h"

#include "QLinhaText.h"
#include "SqlSections.h"
#include "ui/DateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <optional>

namespace est026test {
namespace {

const QString kMix = QStringLiteral("ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.");
const QString kIni =
    QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.");
const QString kFim =
    QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.");
const QString kMenor = QStringLiteral("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade "
                                      "de Dias Estoque Inicial. Por favor verifique.");
const QString kPeriodo = QStringLiteral("Período inválido!");
const QString kDataBase = QStringLiteral(
    "OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas expedidas "
    "ou canceladas sem registro no campo data movimentação saída");
const QString kProdutoNaoEncontrado =
    QStringLiteral("Produto não encontrado para esta linha ou não cadastrado no sistema!");
const QString kMixNaoEncontrado = QStringLiteral("Mix de Produto não encontrado ou não cadastrado no sistema!");
const QString kAlmoxarifado = QStringLiteral("Almoxarifado não localizado!");
const QString kCampoInvalido = QStringLiteral("Campo Inválido: ");
const QDate kToday(2025, 6, 30);

using testsupport::Hostile;
using testsupport::hostileValues;

// A keyboard (or an input method) types it: printable characters only.
bool typeable(const QString& v) {
    for (char32_t c : v.toUcs4())
        if (!QChar::isPrint(c)) return false;
    return true;
}

// Types TEXT key by key; characters beyond ASCII arrive as an input method gives them, text without a key.
void typeText(QWidget* w, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        if (c < 0x7f) {
            QTest::keyClick(w, char(c));
            continue;
        }
        const QString t = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, t);
        QApplication::sendEvent(w, &release);
    }
}

std::string brief(const QString& t) { return t.left(120).toStdString(); }

// ---------------------------------------------------------------------------------------------------
// Reading rules, written out here so the predictions do not lean on the code under test.

// A whole number as the platform reads one: blanks before, a sign, decimal digits, nothing after.
std::optional<qint64> wholeNumber(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^[ \\t]*([+-]?)([0-9]+)$"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = (m.captured(1) + m.captured(2)).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// A number as the platform reads one: blanks around, a sign, digits, an optional exponent.
std::optional<double> floatNumber(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^[ \\t]*([+-]?[0-9]+([eE][+-]?[0-9]+)?)[ \\t]*$"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A number as the server reads a text it compares with a number column: white space around is ignored.
std::optional<double> serverNumber(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+([eE][+-]?[0-9]+)?$"));
    const QString s = t.trimmed();
    if (!re.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString sqlNumber(double v) { return QString::number(v, 'g', 17); }

// ---------------------------------------------------------------------------------------------------
// What a case should do.

enum class Outcome { Quiet, Warning, Error, Stop };

// The stock a run should list: conditions on e (box), p (product), li (line), a (warehouse), ca (chamber).
struct Scope {
    QString company = QStringLiteral("and a.codigo_empresa=1 ");
    QString warehouse = QStringLiteral("and e.codigo_almoxarifado=101 ");
    QString other;
    double ini = 0, fim = 9999;
    QDate baseDate; // when valid, the position generated at that day instead of the current one
};

struct Want {
    QString after;              // the field's text once left
    Outcome leave = Outcome::Quiet;
    QString leaveMessage;       // for Warning
    bool keepsFocus = false;    // the check gives the focus back, so leaving again repeats it
    Outcome run = Outcome::Quiet; // Quiet: the query opens
    QString runMessage;         // for Stop
    bool runStopIsError = false; // the stop's icon
    QStringList invalidLines;   // "Campo Inválido: " messages of a run that goes on
    Scope scope;
    QStringList speciesStored;  // key 3 of the IN-clause table after the run
    // The run leaves the control the focus went to (by Tab) first; what its check shows then.
    std::vector<std::pair<Outcome, QString>> nextFieldOnRun;
    bool checkedAgainAfterStop = false;
};

struct Field {
    const char* name;
    QString allowed; // the key filter; empty: none
    int maxLength;   // 0: none
    std::function<void()> prepare;
    std::function<Want(const QString& held)> model;
};

struct Stock {
    int rows = 0;
    double boxes = 0;
};

class HostileInput : public Est026Test {
protected:
    // Boxes and products of the stock within SCOPE, straight from the tables.
    Stock expectedStock(const Scope& s) const {
        const double today = dayNumber(kToday);
        const QString sql =
            QStringLiteral(
                "select count(*), count(distinct p.sequencial_produto) "
                "from zepra_pcp__lote_entrada e join zepra_ven__produto p on p.sequencial_produto=e.sequencial_produto "
                "join zepra_ven__linha li on li.sequencial_linha=p.sequencial_linha "
                "join zepra_mat__almoxarifado a on a.codigo_almoxarifado=e.codigo_almoxarifado "
                "left join zepra_mat__camara ca on ca.id_camara=e.id_camara "
                "where e.tipo='E' and e.cancelado=0 and e.expedido=0 and e.bloqueado=0 "
                "and p.tipo_classificacao in ('CCO','CSO','MIU','SUB') "
                "and (%1 - cast(e.data_producao as integer)) between %2 and %3 ")
                .arg(today)
                .arg(sqlNumber(s.ini), sqlNumber(s.fim)) +
            s.company + s.warehouse + s.other;
        const QString source =
            QStringLiteral("join zepra_pcp__estoque_data_base d on d.numero_caixa=e.numero_caixa and d.cancelado=0 "
                           "and d.codigo_almoxarifado=a.codigo_almoxarifado ");
        QString q = sql;
        if (s.baseDate.isValid()) {
            // The generated position's warehouse and flags; shipped and blocked boxes count there.
            q.replace(QStringLiteral("join zepra_mat__almoxarifado a on a.codigo_almoxarifado=e.codigo_almoxarifado"),
                      QStringLiteral("join zepra_mat__almoxarifado a on 1=1 ") + source);
            q.replace(QStringLiteral("and e.cancelado=0 and e.expedido=0 and e.bloqueado=0 "), QString());
            q.replace(QStringLiteral("e.codigo_almoxarifado="), QStringLiteral("d.codigo_almoxarifado="));
        }
        const auto r = rows(dbFile, q, s.baseDate);
        return {r[0][1].toInt(), r[0][0].toDouble()};
    }

    bool exists(const QString& sql) const { return scalar(dbFile, sql) > 0; }

    // Every table of the file (the run's own working rows, its lists and base-date position, are its session's).
    QByteArray tablesChecksum() const {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const auto& t : rows(dbFile, "select name from sqlite_master where type='table' order by name")) {
            const QString name = t[0].toString();
            h.addData(name.toUtf8());
            for (const auto& r : rows(dbFile, QStringLiteral("select * from \"%1\" order by rowid").arg(name)))
                for (const QVariant& v : r)
                    h.addData((v.isNull() ? QStringLiteral("<null>") : v.toString()).toUtf8() + '\x1f');
        }
        return h.result();
    }

    // Q_Linha's text for the sections that are on, built from the form's own text and nothing else.
    QString canonicalText() const {
        static const QStringList optional{"P_EXPEDIDO",   "P_DATA_BASE",   "P_CODIGO_EMPRESA",     "P_LINHA",
                                          "P_CONTRATO",   "SEM_CONTRATO",  "P_CAMARA",             "P_SEM_CAMARA",
                                          "P_DATA",       "P_ALMOXARIFADO", "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO",
                                          "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA", "P_BLOQUEADO"};
        QStringList on;
        for (const QString& s : optional)
            if (sectionOn(s)) on << s;
        QString t = AlternaSecoesTexto(QLinhaLines().join(u'\n'), optional, false);
        return AlternaSecoesTexto(t, on, true);
    }

    void enter(QWidget* w, const QString& value, bool typed) {
        if (auto* d = qobject_cast<ui::DateEdit*>(w)) {
            d->lineEdit()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            d->lineEdit()->selectAll();
            if (typed)
                typeText(d->lineEdit(), value);
            else
                d->setText(value);
            return;
        }
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            e->del();
            if (typed)
                typeText(e, value);
            else
                e->insert(value);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->selectAll();
            if (typed)
                typeText(m, value);
            else
                m->insertPlainText(value);
        }
    }

    static QString textOf(QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
        if (auto* d = qobject_cast<ui::DateEdit*>(w)) return d->text();
        return {};
    }

    static bool holdsFocus(QWidget* w) {
        QWidget* f = QApplication::focusWidget();
        return f && (f == w || w->isAncestorOf(f));
    }

    // Checks that MESSAGES (consumed from the front) hold what OUTCOME shows.
    void expectShown(std::deque<ui::MessageRequest>& messages, Outcome outcome, const QString& text, bool errorIcon,
                     const std::string& where) {
        switch (outcome) {
        case Outcome::Quiet:
            return;
        case Outcome::Warning:
        case Outcome::Stop:
            ASSERT_FALSE(messages.empty()) << where << ": expected " << brief(text);
            EXPECT_EQ(messages.front().text.toStdString(), text.toStdString()) << where;
            EXPECT_EQ(messages.front().icon, errorIcon ? ui::MessageIcon::Error : ui::MessageIcon::Warning) << where;
            break;
        case Outcome::Error: {
            ASSERT_FALSE(messages.empty()) << where << ": expected an error";
            const QString m = messages.front().text;
            EXPECT_EQ(messages.front().icon, ui::MessageIcon::Error) << where << ": " << brief(m);
            // A conversion error quoting a text with a NUL character ends there, as message texts do.
            EXPECT_TRUE(m.startsWith(QLatin1String("ORA-")) || m.contains(QLatin1String(" is not a valid ")) ||
                        (text.contains(QChar(0)) && m.startsWith(u'\'')))
                << where << ": " << brief(m);
            break;
        }
        }
        messages.pop_front();
    }

    void sweep(const Field& f) {
        const QByteArray before = tablesChecksum();
        for (const Hostile& h : hostileValues()) {
            for (const bool typed : {true, false}) {
                // Typing and pasting differ only where a key filter or the date mask drops characters.
                if (typed && !typeable(h.value)) continue;
                if (!typed && typeable(h.value) && f.allowed.isEmpty() && !form->findChild<ui::DateEdit*>(QString::fromLatin1(f.name)))
                    continue;
                const std::string where = std::string(f.name) + " <- " + h.name + (typed ? " (typed)" : " (pasted)");
                runCase(f, h.value, typed, where);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        EXPECT_EQ(tablesChecksum(), before) << f.name << ": a case changed the database";
    }

    void runCase(const Field& f, const QString& value, bool typed, const std::string& where) {
        openForm();
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(f.name));
        ASSERT_NE(w, nullptr) << where;
        if (f.prepare) f.prepare();
        dialogs->clear();

        enter(w, value, typed);
        // A key filter drops what it refuses, typed or pasted alike; a paste is cut to the length limit
        // first (the edit takes no more), typed keys after the filter (refused ones take no room).
        QString held = !typed && f.maxLength > 0 ? value.left(f.maxLength) : value;
        if (!f.allowed.isEmpty()) {
            const QString raw = held;
            held.clear();
            for (QChar c : raw)
                if (f.allowed.contains(c)) held += c;
        }
        if (f.maxLength > 0) held = held.left(f.maxLength);
        // A text box makes every carriage return a line break of its own.
        if (qobject_cast<QPlainTextEdit*>(w)) held.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const bool isDate = qobject_cast<ui::DateEdit*>(w) != nullptr;
        if (!isDate) {
            EXPECT_EQ(textOf(w), held) << where << ": what the field took";
        }

        const Want want = f.model(held);
        QTest::keyClick(isDate ? static_cast<ui::DateEdit*>(w)->lineEdit() : w, Qt::Key_Tab);
        QApplication::processEvents();
        std::deque<ui::MessageRequest> shown(dialogs->messages.begin(), dialogs->messages.end());
        expectShown(shown, want.leave, want.leave == Outcome::Error ? held : want.leaveMessage, false, where + " leaving");
        EXPECT_TRUE(shown.empty()) << where << " leaving: more than expected, " << brief(shown.front().text);
        if (!isDate) {
            EXPECT_EQ(textOf(w), want.after) << where << ": the field once left";
        }

        // The run leaves the field first: a field that took the focus back is checked again.
        const bool again = holdsFocus(w);
        EXPECT_EQ(again, want.keepsFocus) << where << ": focus after leaving";
        dialogs->clear();
        runToPrinter();
        shown.assign(dialogs->messages.begin(), dialogs->messages.end());
        if (again) {
            const Want repeat = isDate ? want : f.model(want.after);
            expectShown(shown, repeat.leave, repeat.leave == Outcome::Error ? want.after : repeat.leaveMessage, false,
                        where + " leaving again");
        }
        for (const auto& [outcome, message] : want.nextFieldOnRun)
            expectShown(shown, outcome, outcome == Outcome::Error ? want.after : message, false,
                        where + " leaving the next field");
        for (const QString& line : want.invalidLines)
            expectShown(shown, Outcome::Stop, kCampoInvalido + line, false, where + " list value");
        if (want.run == Outcome::Quiet) {
            EXPECT_TRUE(shown.empty()) << where << ": run showed " << brief(shown.front().text);
            ASSERT_TRUE(form->Q_Linha.active()) << where << ": the query did not open";
            expectSoundStatement(want, where);
        } else {
            expectShown(shown, want.run, want.run == Outcome::Error ? want.after : want.runMessage, want.runStopIsError,
                        where + " running");
            // The stop puts the focus elsewhere: a field that kept it is left, and checked, once more.
            if (want.checkedAgainAfterStop) expectShown(shown, Outcome::Error, held, false, where + " after the stop");
            EXPECT_TRUE(shown.empty()) << where << " running: more than expected, " << brief(shown.front().text);
            EXPECT_FALSE(form->Q_Linha.active()) << where << ": a failed run left the query open";
        }
        EXPECT_EQ(printDialogCalls, want.run == Outcome::Quiet ? 1 : 0) << where;
        printDialogCalls = 0;
    }

    void expectSoundStatement(const Want& want, const std::string& where) {
        EXPECT_EQ(form->Q_Linha.text(), canonicalText()) << where << ": the statement is not the report's";
        const zdb::Params& ps = form->Q_Linha.params();
        for (int i = 0; i < ps.count(); ++i)
            EXPECT_TRUE(ps[i].type() == zdb::ParamType::Float || ps[i].type() == zdb::ParamType::Integer ||
                        ps[i].type() == zdb::ParamType::Date || ps[i].type() == zdb::ParamType::DateTime)
                << where << ": " << ps[i].name().toStdString() << " bound as text or not at all";
        Stock got;
        for (form->Q_Linha.first(); !form->Q_Linha.eof(); form->Q_Linha.next()) {
            ++got.rows;
            got.boxes += form->Q_Linha.fieldByName(QStringLiteral("CAIXAS")).asFloat();
        }
        const Stock wanted = expectedStock(want.scope);
        EXPECT_EQ(got.rows, wanted.rows) << where;
        EXPECT_EQ(got.boxes, wanted.boxes) << where;
        if (!want.speciesStored.isEmpty()) {
            QStringList stored;
            for (const auto& r : sessionRows("select caracter from zepra.clausula_in where chave=3"))
                stored << r[0].toString();
            const QStringList& expected = want.speciesStored;
            EXPECT_EQ(stored, expected) << where << ": the species list as typed";
        }
    }

    // --- the fields' rules -------------------------------------------------------------------------

    // A chamber, contract or conservation code: whole numbers only; -1 means "without" where it exists.
    Want signedCode(const QString& held, bool loneMinusIsZero, const QString& above, const QString& minusOne) {
        Want w;
        w.after = held.isEmpty() || (loneMinusIsZero && held == QLatin1String("-")) ? QStringLiteral("0") : held;
        const auto code = wholeNumber(w.after);
        if (!code) {
            w.leave = w.run = Outcome::Error;
            return w;
        }
        if (*code > 0) w.scope.other = above.arg(*code);
        if (*code == -1 && !minusOne.isEmpty()) w.scope.other = minusOne;
        return w;
    }

    Want company(const QString& held) {
        Want w;
        w.after = held.isEmpty() ? QStringLiteral("0") : held;
        QString warehouse = QStringLiteral("101");
        if (w.after != QLatin1String("0")) {
            const auto server = serverNumber(w.after);
            if (!server) {
                w.leave = Outcome::Error;
            } else {
                const auto r = rows(dbFile, QStringLiteral("select almoxarifado_padrao from zepra_ven__parametros "
                                                           "where codigo_empresa=%1").arg(sqlNumber(*server)));
                warehouse = r.empty() || r[0][0].isNull() ? QStringLiteral("0") : r[0][0].toString();
                const auto c = wholeNumber(w.after);
                if (!c)
                    w.leave = Outcome::Error;
                else if (warehouse != QLatin1String("0") &&
                         !exists(QStringLiteral("select count(*) from zepra_mat__almoxarifado where codigo_almoxarifado=%1 "
                                                "and (%2=0 or codigo_empresa=%2)").arg(warehouse).arg(*c))) {
                    w.leave = Outcome::Warning;
                    w.leaveMessage = kAlmoxarifado;
                }
            }
        }
        const auto f = floatNumber(w.after);
        const auto c = wholeNumber(w.after);
        // The warehouse field, next in tab order, reads the company as a whole number when it is left.
        if (!c)
            w.nextFieldOnRun.push_back({Outcome::Error, {}});
        else if (w.leave == Outcome::Warning)
            w.nextFieldOnRun.push_back({Outcome::Warning, kAlmoxarifado});
        if (!f || !c) {
            w.run = Outcome::Error;
            return w;
        }
        w.scope.company = *c > 0 ? QStringLiteral("and a.codigo_empresa=%1 ").arg(*c) : QString();
        const auto wh = wholeNumber(warehouse);
        w.scope.warehouse = wh && *wh > 0 ? QStringLiteral("and e.codigo_almoxarifado=%1 ").arg(*wh) : QString();
        return w;
    }

    Want warehouse(const QString& held) {
        Want w;
        w.after = held.isEmpty() ? QStringLiteral("0") : held;
        if (w.after.trimmed() != QLatin1String("0")) {
            const auto server = serverNumber(w.after);
            if (!server) {
                w.leave = Outcome::Error;
            } else {
                const auto r = rows(dbFile, QStringLiteral("select codigo_almoxarifado from zepra_mat__almoxarifado "
                                                           "where codigo_empresa=1 and codigo_almoxarifado=%1")
                                                .arg(sqlNumber(*server)));
                if (r.empty()) {
                    w.leave = Outcome::Warning;
                    w.leaveMessage = kAlmoxarifado;
                    w.keepsFocus = true;
                } else {
                    w.after = r[0][0].toString();
                }
            }
        }
        const auto code = wholeNumber(w.after);
        if (!code) {
            w.run = Outcome::Error;
            return w;
        }
        w.scope.warehouse = *code > 0 ? QStringLiteral("and e.codigo_almoxarifado=%1 ").arg(*code) : QString();
        return w;
    }

    Want line(const QString& held) {
        Want w;
        w.after = held.isEmpty() ? QStringLiteral("0") : held;
        if (w.after == QLatin1String("0")) return w;
        const auto server = serverNumber(w.after);
        if (!server) w.leave = Outcome::Error;
        // The run reads the line's internal number: not a number, or no such line, ends it.
        if (w.after.trimmed().isEmpty() || !server ||
            !exists(QStringLiteral("select count(*) from zepra_ven__linha where codigo_linha=%1").arg(sqlNumber(*server)))) {
            w.run = Outcome::Error;
            return w;
        }
        const auto code = wholeNumber(w.after);
        if (!code) {
            w.run = Outcome::Error;
            return w;
        }
        if (*code > 0) w.scope.other = QStringLiteral("and li.codigo_linha=%1 ").arg(*code);
        return w;
    }

    Want product(const QString& held) {
        Want w;
        w.after = held.isEmpty() ? QStringLiteral("0") : held;
        if (w.after == QLatin1String("0")) return w;
        const auto v = floatNumber(w.after);
        if (!v) {
            w.leave = w.run = Outcome::Error;
            return w;
        }
        if (exists(QStringLiteral("select count(*) from zepra_ven__produto where codigo_produto=%1").arg(sqlNumber(*v)))) {
            w.scope.other = QStringLiteral("and p.codigo_produto=%1 ").arg(sqlNumber(*v));
            return w;
        }
        w.leave = Outcome::Warning;
        w.leaveMessage = kProdutoNaoEncontrado;
        w.after = QStringLiteral("0");
        w.keepsFocus = true;
        return w;
    }

    Want mix(const QString& held) {
        Want w;
        w.after = held;
        if (!held.isEmpty()) {
            const auto v = floatNumber(held);
            if (!v) {
                w.leave = w.run = Outcome::Error;
                return w;
            }
            if (exists(QStringLiteral("select count(*) from zepra_ven__produto_mix where id_produto_mix=%1").arg(sqlNumber(*v)))) {
                w.scope.other = QStringLiteral("and e.sequencial_produto in (select sequencial_produto from "
                                               "zepra_ven__produto_mix_item where id_produto_mix=%1) ").arg(sqlNumber(*v));
                return w;
            }
            w.leave = Outcome::Warning;
            w.leaveMessage = kMixNaoEncontrado;
            w.after.clear();
        }
        w.run = Outcome::Stop;
        w.runMessage = kMix;
        return w;
    }

    Want stockDays(const QString& held, bool initial) {
        Want w;
        w.after = held.isEmpty() ? QStringLiteral("0") : held;
        if (w.after.trimmed().isEmpty()) {
            w.run = Outcome::Stop;
            w.runMessage = initial ? kIni : kFim;
            return w;
        }
        const auto v = floatNumber(w.after);
        if (!v) {
            w.run = Outcome::Error;
            return w;
        }
        (initial ? w.scope.ini : w.scope.fim) = *v;
        if (w.scope.fim < w.scope.ini) {
            w.run = Outcome::Stop;
            w.runMessage = kMenor;
        }
        return w;
    }

    Want sif(const QString& held) {
        Want w;
        w.after = held;
        if (held.trimmed().isEmpty()) return w;
        QStringList numbers;
        for (const QString& l : held.split(u'\n')) {
            if (l.trimmed().isEmpty()) continue;
            if (const auto v = floatNumber(l))
                numbers << sqlNumber(*v);
            else
                w.invalidLines << l;
        }
        // A list whose every line was refused still filters: no box passes.
        w.scope.other = numbers.isEmpty() ? QStringLiteral("and 0 ")
                                          : QStringLiteral("and e.codigo_sif in (%1) ").arg(numbers.join(u','));
        return w;
    }

    Want species(const QString& held) {
        Want w;
        w.after = held;
        if (held.trimmed().isEmpty()) return w;
        QStringList lines;
        for (const QString& l : held.split(u'\n')) {
            if (l.trimmed().isEmpty()) continue;
            // The server refuses a NUL character: that line is reported and skipped.
            if (l.contains(QChar(0)))
                w.invalidLines << l;
            else
                lines << l;
        }
        w.speciesStored = lines;
        QStringList matching;
        for (const auto& r : rows(dbFile, "select distinct especie_movimento from zepra_pcp__lote_entrada "
                                          "where especie_movimento is not null"))
            if (lines.contains(r[0].toString())) matching << QStringLiteral("'%1'").arg(r[0].toString());
        w.scope.other = matching.isEmpty() ? QStringLiteral("and 0 ")
                                           : QStringLiteral("and e.especie_movimento in (%1) ").arg(matching.join(u','));
        return w;
    }

    // What the mask makes of VALUE: its first eight digits as dd/mm/yyyy.
    struct MaskedDate {
        bool empty = true;
        QDate date;
    };
    static MaskedDate masked(const QString& value) {
        QString digits;
        for (QChar c : value)
            if (c >= u'0' && c <= u'9' && digits.size() < 8) digits += c;
        MaskedDate m;
        m.empty = digits.isEmpty();
        if (digits.size() == 8) m.date = QDate(digits.mid(4).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
        return m;
    }

    // The value typed into one of the period's dates; the other one holds OTHER.
    Want periodDate(const QString& held, bool initial, const QDate& other) {
        Want w;
        const MaskedDate m = masked(held);
        if (!m.empty && !m.date.isValid()) {
            w.leave = Outcome::Error;
            w.keepsFocus = true;
        }
        const QDate ini = initial ? m.date : other;
        const QDate fin = initial ? other : m.date;
        if (!ini.isValid() || !fin.isValid() || fin < ini) {
            w.checkedAgainAfterStop = !initial && w.leave == Outcome::Error;
            w.run = Outcome::Stop;
            w.runMessage = kPeriodo;
            w.runStopIsError = true;
            return w;
        }
        w.scope.fim = double(ini.daysTo(kToday));
        w.scope.other = QStringLiteral("and e.data_producao between %1 and %2 ")
                            .arg(sqlNumber(dayNumber(ini)), sqlNumber(dayNumber(fin)));
        return w;
    }

    Want baseDate(const QString& held) {
        Want w;
        const MaskedDate m = masked(held);
        if (!m.empty && !m.date.isValid()) {
            w.leave = Outcome::Error;
            w.keepsFocus = true;
        }
        // Without a date the base-date position cannot be generated: the server's procedure refuses it.
        if (!m.date.isValid()) {
            w.run = Outcome::Error;
            return w;
        }
        w.scope.baseDate = m.date;
        w.scope.ini = 0;
        return w;
    }
};

const QString kDigits = QStringLiteral("0123456789");
const QString kSignedDigits = QStringLiteral("-0123456789");
const QDate kPeriodStart(2025, 1, 1);

TEST_F(HostileInput, CompanyAndWarehouse) {
    sweep({"edt_empresa", {}, 0, {}, [this](const QString& h) { return company(h); }});
    sweep({"Edt_Almoxarifado", {}, 0, {}, [this](const QString& h) { return warehouse(h); }});
}

TEST_F(HostileInput, LineChamberContractAndConservation) {
    sweep({"edLinha", kDigits, 10, {}, [this](const QString& h) { return line(h); }});
    sweep({"edCamara", kSignedDigits, 0, {}, [this](const QString& h) {
               return signedCode(h, true, QStringLiteral("and ca.codigo_camara=%1 "),
                                 QStringLiteral("and e.id_camara is null "));
           }});
    sweep({"edContrato", kSignedDigits, 0, {}, [this](const QString& h) {
               return signedCode(h, true, QStringLiteral("and e.id_ordem_venda=%1 "),
                                 QStringLiteral("and e.id_ordem_venda is null "));
           }});
    sweep({"edtConservacao", kSignedDigits, 0, {}, [this](const QString& h) {
               return signedCode(h, false, QStringLiteral("and p.id_tipo_conservacao=%1 "), QString());
           }});
}

TEST_F(HostileInput, ProductAndMix) {
    sweep({"EdtProduto", {}, 0, {}, [this](const QString& h) { return product(h); }});
    sweep({"edtMixProduto", {}, 0, [this] { form->ckbMixProduto->click(); },
           [this](const QString& h) { return mix(h); }});
}

TEST_F(HostileInput, StockDays) {
    sweep({"EdtDiasEstoqueIni", kSignedDigits, 0, {}, [this](const QString& h) { return stockDays(h, true); }});
    sweep({"EdtDiasEstoqueFim", kSignedDigits, 0, {}, [this](const QString& h) { return stockDays(h, false); }});
}

TEST_F(HostileInput, SifAndSpeciesLists) {
    sweep({"MemoSIF", {}, 0, {}, [this](const QString& h) { return sif(h); }});
    sweep({"edtEspecieMovimento", {}, 0, {}, [this](const QString& h) { return species(h); }});
}

TEST_F(HostileInput, Dates) {
    sweep({"DT_Inicial", {}, 0,
           [this] {
               form->Chk_Periodo->click();
               form->DT_Final->setDate(kToday);
           },
           [this](const QString& h) { return periodDate(h, true, kToday); }});
    sweep({"DT_Final", {}, 0,
           [this] {
               form->Chk_Periodo->click();
               form->DT_Inicial->setDate(kPeriodStart);
           },
           [this](const QString& h) { return periodDate(h, false, kPeriodStart); }});
    sweep({"edtDataBase", {}, 0, [this] { form->ckbDataBase->click(); },
           [this](const QString& h) { return baseDate(h); }});
}

} // namespace
} // namespace est026test
