// The changes every provider takes, walked over every module a client can open: for each level of
// a provider (its query and the details nested in it), the table each kind of change (insert,
// modify, delete) writes and the forms that may send it. Rows of money (bank movements,
// settlements and their paid rows, issued cheques) are changed and deleted only where declared
// below: a provider given generic statements for them anywhere else fails here.
//
// With LUMETRA_TABELA_ESCRITAS naming a file, the whole table is written there (markdown).
#include "modulo/ModuloTeste.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibComandoCliente.h"
#include "server/LibDireitosForms.h"
#include "server/ModulosLumetra.h"
#include "server/corvane/urDmFormularios.h"
#include "server/urDmAbstractLumetra.h"
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <functional>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_escritas_declaradas {

using namespace Qt::StringLiterals;

namespace {

struct TModulo {
    QString Nome;
    std::function<std::unique_ptr<TrDmAbstractLumetra>()> Cria;
};

std::vector<TModulo> Modulos() {
    std::vector<TModulo> r;
    for (const TModuloFilho& m : ModulosFilhos()) {
        const QString classe = QString::fromUtf16(m.Classe);
        r.push_back({QString::fromUtf16(m.Propriedade), [classe] { return CriaModulo(classe); }});
    }
    r.push_back({u"DMImpressaoFormularios"_s, [] { return std::make_unique<TRDMImpressaoFormularios>(); }});
    r.push_back(
        {u"DMCadConfiguracaoFormularios"_s, [] { return std::make_unique<TRDMCadConfiguracaoFormularios>(); }});
    return r;
}

// What a statement writes: its table, or the procedure it runs with its last argument (a mode).
QString Alvo(const QString& sql) {
    static const QRegularExpression tabela(u"^\\s*(?:insert\\s+into|update|delete\\s+from)\\s+(\\w+)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression procedimento(u"execute\\s+procedure\\s+(\\w+)\\s*\\(([^)]*)\\)"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
    if (const auto m = tabela.match(sql); m.hasMatch()) return m.captured(1).toUpper();
    if (const auto m = procedimento.match(sql); m.hasMatch()) {
        const QString modo = m.captured(2).section(u',', -1).trimmed();
        return m.captured(1).toUpper() + (modo.startsWith(u'\'') ? u" "_s + modo : QString());
    }
    return u"?"_s;
}

struct TLinha {
    QString Modulo, Provedor, Nivel, Tipo, Alvo, Forms;
};

// The detail queries of `q` in its module.
std::vector<TCvCustomQuery*> Detalhes(TCvCustomQuery* q) {
    std::vector<TCvCustomQuery*> r;
    for (QObject* c : q->parent()->children()) {
        auto* d = qobject_cast<TCvCustomQuery*>(c);
        if (d && d != q && d->DataSource() && d->DataSource()->DataSet() == q) r.push_back(d);
    }
    return r;
}

// Who may send a change through the provider.
QString Forms(const QString& modulo, const QString& provedor) {
    const QStringList forms = FormsDoProvider(modulo, provedor);
    if (!forms.isEmpty()) return forms.join(u", "_s);
    if (ProviderDeAlgumForm(provedor)) return u"(supervisor only: the forms of this name open other modules)"_s;
    return u"(no form: the program's own, or none)"_s;
}

// The framework module reads the server's configuration file when it is built: one of its own,
// for the walk, and the process's own folder and file back afterwards.
class TIniDoPercurso {
public:
    TIniDoPercurso() : pasta_(PastaExecutavel()), arquivo_(ObtemArquivoIni()) {
        servertest::EscreveIniTeste(dir_.path(), dir_.filePath(u"nenhum.fdb"_s));
        DefinePastaExecutavel(dir_.path());
        DefineArquivoIni(u"ServerLumetra.ini"_s);
    }
    ~TIniDoPercurso() {
        DefinePastaExecutavel(pasta_);
        DefineArquivoIni(arquivo_);
    }
    TIniDoPercurso(const TIniDoPercurso&) = delete;
    TIniDoPercurso& operator=(const TIniDoPercurso&) = delete;

private:
    QTemporaryDir dir_;
    QString pasta_, arquivo_;
};

std::vector<TLinha> Escritas() {
    const TIniDoPercurso ini;
    std::vector<TLinha> r;
    for (const TModulo& m : Modulos()) {
        std::unique_ptr<TrDmAbstractLumetra> mod;
        try {
            mod = m.Cria();
        } catch (const std::exception&) {
            continue; // a class this server does not build
        }
        for (const QString& nome : mod->ProviderNames()) {
            auto* p = dynamic_cast<TCvDataSetProvider*>(mod->FindProvider(nome));
            if (!p || !p->DataSet || (p->Options & poAllowCommandText)) continue;
            const QString forms = Forms(m.Nome, nome);
            std::vector<std::pair<TCvCustomQuery*, QString>> niveis{{p->DataSet, p->DataSet->objectName()}};
            for (size_t i = 0; i < niveis.size() && i < 32; ++i)
                for (TCvCustomQuery* d : Detalhes(niveis[i].first))
                    niveis.push_back({d, niveis[i].second + u" > "_s + d->objectName()});
            for (const auto& [q, caminho] : niveis) {
                TCvUpdateSql* u = q->UpdateObject();
                const std::pair<const char16_t*, QString> tipos[] = {
                    {u"insert", u ? u->InsertSQL() : QString()},
                    {u"modify", u ? u->ModifySQL() : QString()},
                    {u"delete", u ? u->DeleteSQL() : QString()},
                };
                for (const auto& [tipo, sql] : tipos) {
                    QString alvo;
                    if (!sql.trimmed().isEmpty())
                        alvo = Alvo(sql);
                    else if (!u && p->GeraComandos)
                        alvo = u"(generated) "_s + PrimeiraTabelaDoFrom(q->SQL());
                    if (alvo.isEmpty()) continue;
                    r.push_back({m.Nome, nome, caminho, QString::fromUtf16(tipo), alvo, forms});
                }
            }
        }
    }
    return r;
}

} // namespace

TEST(EscritasDeclaradas, MoneyRowsAreChangedAndDeletedOnlyWhereDeclared) {
    const std::vector<TLinha> escritas = Escritas();
    ASSERT_GT(escritas.size(), 300u);
    if (const QString arquivo = qEnvironmentVariable("LUMETRA_TABELA_ESCRITAS"); !arquivo.isEmpty()) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream s(&f);
        s << "| module | provider | level | change | writes | forms that may send it |\n|---|---|---|---|---|---|\n";
        for (const TLinha& l : escritas)
            s << "| " << l.Modulo << " | " << l.Provedor << " | " << l.Nivel << " | " << l.Tipo << " | " << l.Alvo
              << " | " << l.Forms << " |\n";
    }
    // Each provider that changes or deletes a row of money, and how (a procedure's mode decides
    // which rows it deletes).
    const QSet<QString> declaradas = {
        // the settlement registers: a settlement, its paid rows and the movement it wrote itself
        // (the database holds the movement to its settlement); the instalments' list deletes the
        // latest settlement of an instalment
        u"DMCadBaixaTitulosPagar.dspBaixas QBaixas delete BAIXAPAGARRECEBER"_s,
        u"DMCadBaixaTitulosPagar.dspCadBaixaTitulosPagar QBaixaTitulosPagar modify BAIXAPAGARRECEBER"_s,
        u"DMCadBaixaTitulosPagar.dspCadBaixaTitulosPagar QBaixaTitulosPagar delete BAIXAPAGARRECEBER"_s,
        u"DMCadBaixaTitulosPagar.dspCadBaixaTitulosPagar QBaixaTitulosPagar > QParcelasPagas modify "
        "PARCELASPAGASBAIXA"_s,
        u"DMCadBaixaTitulosPagar.dspCadBaixaTitulosPagar QBaixaTitulosPagar > QParcelasPagas delete "
        "PARCELASPAGASBAIXA"_s,
        u"DMCadBaixaTitulosPagar.dspCadBaixaTitulosPagar QBaixaTitulosPagar > QMovtoContaCorrente modify "
        "MOVTOCONTACORRENTE"_s,
        u"DMCadBaixaTitulosPagar.dspCadBaixaTitulosPagar QBaixaTitulosPagar > QMovtoContaCorrente delete "
        "MOVTOCONTACORRENTE"_s,
        u"DMCadBaixaTitulosReceber.dspCadBaixaTitulosReceber QBaixaTitulosReceber modify BAIXAPAGARRECEBER"_s,
        u"DMCadBaixaTitulosReceber.dspCadBaixaTitulosReceber QBaixaTitulosReceber delete BAIXAPAGARRECEBER"_s,
        u"DMCadBaixaTitulosReceber.dspCadBaixaTitulosReceber QBaixaTitulosReceber > QParcelasPagas modify "
        "PARCELASPAGASBAIXA"_s,
        u"DMCadBaixaTitulosReceber.dspCadBaixaTitulosReceber QBaixaTitulosReceber > QParcelasPagas delete "
        "PARCELASPAGASBAIXA"_s,
        // transfers: both halves change together; a transfer is deleted by its origin only
        u"DMCadTransfContaCorrente.dspCadTransfContaOrigem QTransfContaOrigem modify MOVTOCONTACORRENTE"_s,
        u"DMCadTransfContaCorrente.dspCadTransfContaOrigem QTransfContaOrigem delete P_CV_EXCLUIMOVIMENTO 'T'"_s,
        u"DMCadTransfContaCorrente.dspCadTransfContaOrigem QTransfContaOrigem > QTransfContaDestino modify "
        "MOVTOCONTACORRENTE"_s,
        // issued cheques: their register and their copies' list
        u"DMEmissaoCopiaCheque.dspEmissaoChequesCopia QCopiaCheque modify COPIACHEQUE"_s,
        u"DMEmissaoCopiaCheque.dspEmissaoChequesCopia QCopiaCheque delete COPIACHEQUE"_s,
        u"DmCadCheques.dspCadCheques QCheques modify COPIACHEQUE"_s,
        u"DmCadCheques.dspCadCheques QCheques delete COPIACHEQUE"_s,
        // card payouts: a payout's movement, deleted with its receipts only
        u"DmBaixaControleCartao.dspCadMovtoContaCorrente QMovtoContaCorrente modify MOVTOCONTACORRENTE"_s,
        u"DmBaixaControleCartao.dspCadMovtoContaCorrente QMovtoContaCorrente delete P_CV_EXCLUIMOVIMENTO 'C'"_s,
        u"DmBaixaControleCartao.dspMovtoCCBaixaControleCartao qMovtoCCBaixaControleCartao modify "
        "MOVTOCONTACORRENTE"_s,
        u"DmBaixaControleCartao.dspMovtoCCBaixaControleCartao qMovtoCCBaixaControleCartao delete "
        "P_CV_EXCLUIMOVIMENTO 'C'"_s,
        // the movement register (movements of no one deleted) and the two reconciliations (the
        // clearing only; nothing deleted)
        u"DmCadMovtoContaCorrente.dspCadMovtoContaCorrente QMovtoContaCorrente modify MOVTOCONTACORRENTE"_s,
        u"DmCadMovtoContaCorrente.dspCadMovtoContaCorrente QMovtoContaCorrente delete P_CV_EXCLUIMOVIMENTO 'A'"_s,
        u"DmCadMovtoContaCorrente.dspMovtoCCConciliacao QMovtoCCConciliacao modify MOVTOCONTACORRENTE"_s,
        u"DmCadMovtoContaCorrente.dspMovtoCCConciliacao QMovtoCCConciliacao delete P_CV_EXCLUIMOVIMENTO 'N'"_s,
        u"DmConciliacaoBancaria.dspConciliacaoBancaria QConciliacaoBancaria modify MOVTOCONTACORRENTE"_s,
        u"DmConciliacaoBancaria.dspConciliacaoBancaria QConciliacaoBancaria delete P_CV_EXCLUIMOVIMENTO 'N'"_s,
    };
    static const QSet<QString> dinheiro = {u"MOVTOCONTACORRENTE"_s, u"BAIXAPAGARRECEBER"_s,
                                           u"PARCELASPAGASBAIXA"_s, u"COPIACHEQUE"_s};
    QSet<QString> achadas;
    for (const TLinha& l : escritas) {
        if (l.Tipo == u"insert"_s) continue;
        if (!dinheiro.contains(l.Alvo.section(u' ', 0, 0)) && !l.Alvo.contains(u"MOVIMENTO"_s)) continue;
        achadas.insert(l.Modulo + u"."_s + l.Provedor + u" "_s + l.Nivel + u" "_s + l.Tipo + u" "_s + l.Alvo);
    }
    QStringList novas(achadas.begin(), achadas.end()), faltam;
    novas.removeIf([&](const QString& a) { return declaradas.contains(a); });
    for (const QString& d : declaradas)
        if (!achadas.contains(d)) faltam.append(d);
    novas.sort();
    faltam.sort();
    EXPECT_TRUE(novas.isEmpty()) << "not declared:\n" << novas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(faltam.isEmpty()) << "declared, not found:\n" << faltam.join(u"\n"_s).toStdString();
}

} // namespace teste_escritas_declaradas
