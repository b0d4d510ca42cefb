// The rules of the table of the forms' rules, forged from outside: MARIA, a clerk who holds the
// rights of every form (not a supervisor), sends through the host the packets the forms would refuse
// to the providers the forms use. Each breach is refused with the rule's message and leaves the
// database as it was; the honest packet of the same shape goes through. Every row of the table that
// names a forged request has one here (checked first), and a few rules no form message names (one
// live boleto per instalment, an instalment's open value) are forged beside them.
#include "ApoioBoletos.h"
#include "TabelaRegrasFormularios.h"

#include <QSet>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

using regrasformularios::kRegrasFormularios;

const QDate kEmissao(2026, 3, 1);
const QDate kVencimento(2026, 4, 10);

// The scenario of the test program, shared by its forged requests.
TCenarioEmpresas* g_cenario = nullptr;

TCenarioEmpresas& C_() {
    return *g_cenario;
}

class RegrasFormulariosForjadas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_cenario = new TCenarioEmpresas();
        Cadastros(*g_cenario);
        g_cenario->Executa(u"insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
                           "values (11, 1, 'VENDAS', 'S', 10)"_s);
        g_cenario->Executa(u"insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
                           "values (12, 2, 'COMPRAS', 'S', 10)"_s);
    }
    static void TearDownTestSuite() {
        delete g_cenario;
        g_cenario = nullptr;
    }
};

// The first refusal of an apply ("" when it went through), a refusal of the call included.
QString Aplica(TRemoteDataProvider& prov, TClientDataSet& ds) {
    try {
        const TApplyResult r = prov.ApplyUpdates(ds.Delta(), 0);
        return r.ErrorCount > 0 ? r.Errors[0].Message : QString();
    } catch (const ERemoteError& e) {
        return e.Message();
    }
}

int Conta(const QString& sql) {
    return C_().Conta(sql);
}

// ---------------------------------------------------------------------------------------------
// Boletos: a new boleto of company 1 in wallet 32 for the instalments `parcelas` (100,00 each), its
// fields as the register sets them, then `ajusta`; applied with its links through dspCadBoletos.

using TAjuste = std::function<void(TClientDataSet&)>;

QString GravaBoleto(int pk, const std::vector<int>& parcelas, const TAjuste& ajusta = {}) {
    auto s = C_().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    TClientDataSet b(u"cdsBoletos"_s), l(u"cdsParcelas"_s);
    Abre(*s->prov, b, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
    l.SetDataSetField(b.FieldByName(u"QBoletoParcPagarReceber"));
    b.Append();
    b.FieldByName(u"PK")->SetAsInteger(pk);
    b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    b.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    b.FieldByName(u"FK_CARTEIRASCONTACORRENTE")->SetAsInteger(kCarteira32);
    b.FieldByName(u"NOSSONUMERO")->SetAsString(QString::number(pk));
    b.FieldByName(u"NUMERODOCUMENTO")->SetAsString(u"DOC%1"_s.arg(pk));
    b.FieldByName(u"VALOR")->SetAsCurrency(Currency(100 * int(parcelas.size())));
    b.FieldByName(u"EMISSAO")->SetAsDateTime(FromQDate(kEmissao));
    b.FieldByName(u"VENCIMENTO")->SetAsDateTime(FromQDate(kVencimento));
    if (ajusta) ajusta(b);
    b.Post();
    int n = 0;
    for (int parcela : parcelas) {
        l.Append();
        l.FieldByName(u"PK")->SetAsInteger(pk + ++n);
        l.FieldByName(u"FK_BOLETOS")->SetAsInteger(pk);
        l.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(parcela);
        l.Post();
    }
    return Aplica(*s->prov, b);
}

int Boletos(int pk) {
    return Conta(u"select count(*) from BOLETOS where PK = %1"_s.arg(pk));
}

// A boleto field set by a forged packet: refused with `mensagem` and not stored; the honest value
// stored.
void ForjaCampoBoleto(int base, const TAjuste& forjado, const QString& mensagem, const TAjuste& honesto) {
    ParcelaBoleto(C_(), base, base + 1, kVencimento);
    EXPECT_EQ(GravaBoleto(base + 10, {base + 1}, forjado), mensagem);
    EXPECT_EQ(Boletos(base + 10), 0);
    EXPECT_EQ(GravaBoleto(base + 20, {base + 1}, honesto), QString());
    EXPECT_EQ(Boletos(base + 20), 1);
}

TAjuste Data(const char16_t* campo, const QDate& d) {
    return [campo, d](TClientDataSet& b) { b.FieldByName(campo)->SetAsDateTime(FromQDate(d)); };
}

TAjuste Valor(const char16_t* campo, const char* v) {
    return [campo, v](TClientDataSet& b) {
        b.FieldByName(campo)->SetAsCurrency(*Currency::FromString(QString::fromLatin1(v)));
    };
}

TAjuste Junta(std::initializer_list<TAjuste> ajustes) {
    std::vector<TAjuste> v(ajustes);
    return [v](TClientDataSet& b) {
        for (const TAjuste& a : v)
            a(b);
    };
}


// ---------------------------------------------------------------------------------------------
// The forged requests, by the table's keys.

void BoletoSemParcelas() {
    // a new boleto of 5.000,00 with no instalment
    EXPECT_EQ(GravaBoleto(7100, {}, Valor(u"VALOR", "5000")), u"Não existem parcelas informadas"_s);
    EXPECT_EQ(Boletos(7100), 0);
    // a stored boleto's only instalment taken out (its value with it)
    ParcelaBoleto(C_(), 7110, 7111, kVencimento);
    ASSERT_EQ(GravaBoleto(7120, {7111}), QString());
    auto s = C_().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    TClientDataSet b(u"cdsBoletos"_s), l(u"cdsParcelas"_s);
    Abre(*s->prov, b, {{u"TipoSelect", 3}, {u"PK", 7120}, {u"FK_EMPRESAS", 1}});
    l.SetDataSetField(b.FieldByName(u"QBoletoParcPagarReceber"));
    ASSERT_EQ(l.RecordCount(), 1);
    l.Delete();
    b.Edit();
    b.FieldByName(u"VALOR")->SetAsCurrency(Currency());
    b.Post();
    EXPECT_EQ(Aplica(*s->prov, b), u"Não existem parcelas informadas"_s);
    EXPECT_EQ(Conta(u"select count(*) from BOLETOPARCPAGARRECEBER where FK_BOLETOS = 7120"_s), 1);
    EXPECT_EQ(C_().Valor(u"select VALOR from BOLETOS where PK = 7120"_s).toString(), u"100"_s);
}

void BoletoVencimento() {
    ForjaCampoBoleto(7200, Data(u"VENCIMENTO", kEmissao.addDays(-1)),
                     u"Data de Vencimento não pode ser menor que a data de emissão."_s,
                     Data(u"VENCIMENTO", kEmissao));
}

void BoletoLimiteEmissao() {
    ForjaCampoBoleto(7300, Data(u"LIMITEDESCONTO", kEmissao.addDays(-1)),
                     u"Data de limite de desconto não pode ser menor que a data de emissão."_s,
                     Data(u"LIMITEDESCONTO", kVencimento));
}

void BoletoDatasVencimento() {
    struct Caso {
        const char16_t* campo;
        const char16_t* nome;
    } casos[] = {{u"LIMITEDESCONTO", u"limite de desconto"}, {u"DATAMULTA", u"multa"}, {u"DATAMORA", u"mora"}};
    int base = 7400;
    for (const Caso& c : casos) {
        ForjaCampoBoleto(base, Data(c.campo, kVencimento.addDays(-1)),
                         u"Data de %1 não pode ser menor que a data de vencimento."_s.arg(QString::fromUtf16(c.nome)),
                         Data(c.campo, kVencimento.addDays(1)));
        base += 30;
    }
}

void BoletoDesconto() {
    // 100,00 less 10,00 of abatement leaves 90,00 to discount
    ForjaCampoBoleto(7500, Junta({Valor(u"VALORABATIMENTO", "10"), Valor(u"VALORDESCONTO", "90.01")}),
                     u"O Valor do Desconto deve ser menor que o Valor Líquido do Boleto."_s,
                     Junta({Valor(u"VALORABATIMENTO", "10"), Valor(u"VALORDESCONTO", "90")}));
}

void BoletoAbatimento() {
    ForjaCampoBoleto(7550, Valor(u"VALORABATIMENTO", "100.01"),
                     u"Valor do abatimento (100,01) não pode ser maior que o valor do boleto (100,00)."_s,
                     Valor(u"VALORABATIMENTO", "100"));
}

void BoletoPercentuais() {
    struct Caso {
        const char16_t* campo;
        const char16_t* mensagem;
    } casos[] = {{u"PERCDESCONTO", u"Desconto não pode ser maior que 100%"},
                 {u"PERCMULTA", u"Multa não pode ser maior que 100%"},
                 {u"PERCMORA", u"Mora não pode ser maior que 100%"}};
    int base = 7600;
    for (const Caso& c : casos) {
        ForjaCampoBoleto(base, Valor(c.campo, "100.01"), QString::fromUtf16(c.mensagem), Valor(c.campo, "100"));
        base += 30;
    }
}

// A boleto settled (status 7): neither changed nor deleted.
void BoletoLiquidado() {
    ParcelaBoleto(C_(), 7700, 7701, kVencimento);
    Boleto(C_(), 7710, kCarteira32, u"7710"_s, 7701);
    Status(C_(), 7710, 7710, 7, 20);
    auto s = C_().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    {
        TClientDataSet b(u"cdsBoletos"_s);
        Abre(*s->prov, b, {{u"TipoSelect", 3}, {u"PK", 7710}, {u"FK_EMPRESAS", 1}});
        b.Edit();
        b.FieldByName(u"VENCIMENTO")->SetAsDateTime(FromQDate(kVencimento.addDays(5)));
        b.Post();
        EXPECT_EQ(Aplica(*s->prov, b), u"Boleto não pode ser alterado pois seu Status é Liquidado"_s);
    }
    {
        TClientDataSet b(u"cdsBoletos"_s);
        Abre(*s->prov, b, {{u"TipoSelect", 3}, {u"PK", 7710}, {u"FK_EMPRESAS", 1}});
        b.Delete();
        EXPECT_EQ(Aplica(*s->prov, b), u"Boleto não pode ser excluido pois seu Status é Liquidado"_s);
    }
    EXPECT_EQ(Boletos(7710), 1);
}

// The history rows the bank's files wrote are neither changed nor deleted by the register.
void BoletoHistorico() {
    ParcelaBoleto(C_(), 7750, 7751, kVencimento);
    Boleto(C_(), 7760, kCarteira32, u"7760"_s, 7751);
    Status(C_(), 7761, 7760, 2, 5);
    auto s = C_().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    const auto historico = [&](const std::function<void(TClientDataSet&)>& muda) {
        TClientDataSet b(u"cdsBoletos"_s), h(u"cdsHistorico"_s);
        Abre(*s->prov, b, {{u"TipoSelect", 3}, {u"PK", 7760}, {u"FK_EMPRESAS", 1}});
        h.SetDataSetField(b.FieldByName(u"QHistoricoBoleto"));
        if (!h.Locate(u"PK"_s, 7761)) return u"sem a linha"_s;
        muda(h);
        return Aplica(*s->prov, b);
    };
    EXPECT_EQ(historico([](TClientDataSet& h) {
                  h.Edit();
                  h.FieldByName(u"OBSERVACAO")->SetAsString(u"MUDADA"_s);
                  h.Post();
              }),
              u"Histórico não pode ser alterado."_s);
    EXPECT_EQ(historico([](TClientDataSet& h) { h.Delete(); }), u"Histórico não pode ser excluido."_s);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOBOLETO where PK = 7761 and OBSERVACAO is null"_s), 1);
}

void BoletoNossoNumero() {
    ParcelaBoleto(C_(), 7800, 7801, kVencimento);
    ParcelaBoleto(C_(), 7802, 7803, kVencimento);
    ASSERT_EQ(GravaBoleto(7810, {7801}), QString());
    EXPECT_EQ(GravaBoleto(7820, {7803}, [](TClientDataSet& b) { b.FieldByName(u"NOSSONUMERO")->SetAsString(u"7810"_s); }),
              u"O Nosso Número 7810 já existe nesta carteira."_s);
    EXPECT_EQ(Boletos(7820), 0);
}

// ---------------------------------------------------------------------------------------------
// Instalments: a receivable título of one instalment of `valor`, opened through the título
// register (dspCadTitulosReceber), its instalment's rebate changed alone.

QString AbatimentoPeloTitulo(int titulo, int parcela, const char* abatimento) {
    auto s = C_().EntraMaria(u"DmCadTitulosReceber"_s, u"dspCadTitulosReceber"_s);
    TClientDataSet t(u"cdsTitulos"_s), p(u"cdsParcelas"_s);
    Abre(*s->prov, t, {{u"PK", titulo}, {u"FK_EMPRESAS", 1}});
    if (t.RecordCount() != 1) return u"título não lido"_s;
    p.SetDataSetField(t.FieldByName(u"QParcTitulosReceber"));
    if (!p.Locate(u"PK"_s, parcela)) return u"parcela não lida"_s;
    p.Edit();
    p.FieldByName(u"VALORABATIMENTO")->SetAsCurrency(*Currency::FromString(QString::fromLatin1(abatimento)));
    p.Post();
    return Aplica(*s->prov, t);
}

QString Abatimento(int parcela) {
    return C_().Valor(u"select coalesce(VALORABATIMENTO, 0) from PARCPAGARRECEBER where PK = %1"_s.arg(parcela))
        .toString();
}

void ParcelaAbatimento() {
    // a rebate of 1.050,00 on an instalment of 1.000,00, and of a cent over
    TDados(C_()).Titulo(7900, 1, "R", kEmissao);
    TDados(C_()).Parcela(7901, 7900, 1, kVencimento, u"1000"_s);
    C_().Executa(u"update TITULOPAGARRECEBER set VALORTOTAL = 1000 where PK = 7900"_s);
    for (const char* abatimento : {"1050", "1000.01"}) {
        EXPECT_EQ(AbatimentoPeloTitulo(7900, 7901, abatimento),
                  u"O Valor do Desconto deve ser menor que o Valor da Parcela."_s)
            << abatimento;
        EXPECT_EQ(Abatimento(7901), u"0"_s);
    }
    EXPECT_EQ(AbatimentoPeloTitulo(7900, 7901, "999.99"), QString());
}

// An instalment's dates changed through the título register of its side (`provedor`, `detalhe`)
// or, with `manutencao`, through the instalment maintenance.
QString DatasPeloTitulo(const char16_t* modulo, const char16_t* provedor, const char16_t* detalhe, int titulo,
                        int parcela, const TAjuste& ajusta) {
    auto s = C_().EntraMaria(QString::fromUtf16(modulo), QString::fromUtf16(provedor));
    TClientDataSet t(u"cdsTitulos"_s), p(u"cdsParcelas"_s);
    Abre(*s->prov, t, {{u"PK", titulo}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
    if (t.RecordCount() != 1) return u"título não lido"_s;
    p.SetDataSetField(t.FieldByName(detalhe));
    if (!p.Locate(u"PK"_s, parcela)) return u"parcela não lida"_s;
    p.Edit();
    ajusta(p);
    p.Post();
    return Aplica(*s->prov, t);
}

QString DatasPelaManutencao(int parcela, const TAjuste& ajusta) {
    auto s = C_().EntraMaria(u"DmCadTitulosReceber"_s, u"dspManParcPagarReceber"_s);
    TClientDataSet m(u"cdsManParcPagarReceber"_s);
    Abre(*s->prov, m, {{u"iPk", parcela}});
    if (m.RecordCount() != 1) return u"parcela não lida"_s;
    m.Edit();
    ajusta(m);
    m.Post();
    return Aplica(*s->prov, m);
}

QString DatasDaParcela(int parcela) {
    return C_().Valor(u"select DATAVENCIMENTO || '/' || coalesce(DATAPREVISAO, '') || '/' || "
                      "coalesce(DATAPRAZODESCONTO, '') || '/' || coalesce(DATAPRAZOMULTA, '') "
                      "from PARCPAGARRECEBER where PK = %1"_s.arg(parcela))
        .toString();
}

// Each date of an instalment out of the register's order, through the payable and the receivable
// registers and the maintenance: refused with the form's message and not stored; the honest date
// taken. An older instalment whose dates stay as they are is not checked when another field changes.
void ParcelaDatas() {
    const QString emissao = u"A Data não pode ser menor que Data de Emissão do Título"_s;
    const QString desconto = u"A Data Prazo Desconto não pode ser maior que Data de Vencimento"_s;
    const QString multa = u"A Data Prazo Multa não pode ser menor que Data de Vencimento"_s;
    struct Registro {
        const char* lado;
        const char16_t* modulo;
        const char16_t* provedor;
        const char16_t* detalhe;
        int base;
    };
    const Registro registros[] = {
        {"P", u"DmCadTitulosPagar", u"dspCadTitulosPagar", u"QParcTitulosPagar", 8800},
        {"R", u"DmCadTitulosReceber", u"dspCadTitulosReceber", u"QParcTitulosReceber", 8820},
    };
    struct Caso {
        TAjuste ajuste;
        QString mensagem; // empty: taken
    };
    const Caso casos[] = {
        {Data(u"DATAVENCIMENTO", kEmissao.addDays(-1)), emissao},
        {Data(u"DATAPREVISAO", kEmissao.addDays(-1)), emissao},
        {Data(u"DATAPRAZODESCONTO", kVencimento.addDays(1)), desconto},
        {Data(u"DATAPRAZOMULTA", kVencimento.addDays(-1)), multa},
        {Junta({Data(u"DATAVENCIMENTO", kEmissao), Data(u"DATAPREVISAO", kEmissao),
                Data(u"DATAPRAZODESCONTO", kEmissao), Data(u"DATAPRAZOMULTA", kEmissao)}),
         QString()},
    };
    for (const Registro& r : registros) {
        SCOPED_TRACE(r.lado);
        TDados(C_()).Titulo(r.base, 1, r.lado, kEmissao);
        TDados(C_()).Parcela(r.base + 1, r.base, 1, kVencimento, u"100"_s);
        C_().Executa(u"update TITULOPAGARRECEBER set VALORTOTAL = 100 where PK = %1"_s.arg(r.base));
        const QString antes = DatasDaParcela(r.base + 1);
        for (size_t i = 0; i + 1 < std::size(casos); ++i) {
            EXPECT_EQ(DatasPeloTitulo(r.modulo, r.provedor, r.detalhe, r.base, r.base + 1, casos[i].ajuste),
                      casos[i].mensagem)
                << i;
            EXPECT_EQ(DatasDaParcela(r.base + 1), antes) << i;
        }
        // an older instalment due before its título's issue: another field changes, its dates stay
        C_().Executa(u"update PARCPAGARRECEBER set DATAVENCIMENTO = '2026-02-01' where PK = %1"_s.arg(r.base + 1));
        EXPECT_EQ(DatasPeloTitulo(r.modulo, r.provedor, r.detalhe, r.base, r.base + 1,
                                  [](TClientDataSet& p) { p.FieldByName(u"OBSERVACAO")->SetAsString(u"nota"_s); }),
                  QString());
        EXPECT_EQ(DatasPeloTitulo(r.modulo, r.provedor, r.detalhe, r.base, r.base + 1, casos[4].ajuste), QString());
    }
    // the maintenance: each date before the título's issue
    TDados(C_()).Titulo(8840, 1, "R", kEmissao);
    TDados(C_()).Parcela(8841, 8840, 1, kVencimento, u"100"_s);
    C_().Executa(u"update TITULOPAGARRECEBER set VALORTOTAL = 100 where PK = 8840"_s);
    const QString antes = DatasDaParcela(8841);
    for (const char16_t* campo : {u"DATAVENCIMENTO", u"DATAPREVISAO", u"DATAPRAZODESCONTO", u"DATAPRAZOMULTA"}) {
        EXPECT_EQ(DatasPelaManutencao(8841, Data(campo, kEmissao.addDays(-1))), emissao)
            << QString::fromUtf16(campo).toStdString();
        EXPECT_EQ(DatasDaParcela(8841), antes);
    }
    EXPECT_EQ(DatasPelaManutencao(8841, Data(u"DATAPREVISAO", kEmissao)), QString());
}

// A rebate of 70,00 on an instalment of 100,00 with 50,00 paid: more than is open.
void ParcelaAbatimentoComBaixa() {
    TDados d(C_());
    d.Titulo(7950, 1, "R", kEmissao);
    d.Parcela(7951, 7950, 1, kVencimento, u"100"_s);
    C_().Executa(u"update TITULOPAGARRECEBER set VALORTOTAL = 100 where PK = 7950"_s);
    d.Baixa(7960, 1, "R", kEmissao.addDays(10));
    d.Paga(7961, 7960, 7951, u"100"_s, u"50"_s, false);
    EXPECT_EQ(AbatimentoPeloTitulo(7950, 7951, "70"),
              u"O abatimento da parcela P7951 (70,00) não pode ser maior que o valor ainda em aberto (50,00)."_s);
    EXPECT_EQ(Abatimento(7951), u"0"_s);
}

// An open value below zero, written straight into the database.
void ParcelaAbertoNegativo() {
    TDados(C_()).Titulo(7980, 1, "R", kEmissao);
    TDados(C_()).Parcela(7981, 7980, 1, kVencimento, u"100"_s);
    try {
        C_().Executa(u"update PARCPAGARRECEBER set VALOREMABERTOPARCELA = -1 where PK = 7981"_s);
        ADD_FAILURE() << "open value of -1,00 stored";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"Valor em aberto da parcela não pode ser negativo."_s))
            << e.what();
    }
    EXPECT_EQ(C_().Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 7981"_s).toString(),
              u"100"_s);
}

// An instalment has one live boleto: a second one given a lower key than the cancelled one, and a
// cancellation taken back while a new boleto is live.
void UmBoletoVivoPorParcela() {
    // boleto 8020 cancelled, boleto 8005 live (written beside the server), both for 8001
    ParcelaBoleto(C_(), 8000, 8001, kVencimento);
    Boleto(C_(), 8020, kCarteira32, u"8020"_s, 8001);
    Status(C_(), 8021, 8020, 5, 6);
    Boleto(C_(), 8005, kCarteira32, u"8005"_s, 8001);
    EXPECT_EQ(GravaBoleto(8010, {8001}), u"A parcela P8001 já possui boleto."_s);
    EXPECT_EQ(Boletos(8010), 0);
    // the cancellation of 8020 deleted through the register while 8005 is live
    auto s = C_().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    TClientDataSet b(u"cdsBoletos"_s), h(u"cdsHistorico"_s);
    Abre(*s->prov, b, {{u"TipoSelect", 3}, {u"PK", 8020}, {u"FK_EMPRESAS", 1}});
    h.SetDataSetField(b.FieldByName(u"QHistoricoBoleto"));
    ASSERT_TRUE(h.Locate(u"PK"_s, 8021));
    h.Delete();
    EXPECT_EQ(Aplica(*s->prov, b), u"A parcela P8001 já possui boleto."_s);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOBOLETO where PK = 8021"_s), 1);
    // with 8005 cancelled too, a new boleto for the instalment is taken
    Status(C_(), 8006, 8005, 5, 7);
    EXPECT_EQ(GravaBoleto(8011, {8001}), QString());
}

// ---------------------------------------------------------------------------------------------
// Received cheques.

void Cheque(int pk, const char* emissao, const char* deposito) {
    C_().Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, LANCAMENTO, CHEQUE, VALOR, DATAEMISSAO, "
                 "DATAPARADEPOSITO) values (%1, 1, %1, 'CH%1', 100, '%2', '%3')"_s.arg(pk)
                     .arg(QString::fromLatin1(emissao), QString::fromLatin1(deposito)));
    C_().Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) "
                 "values (%1, %1, 1, '%2')"_s.arg(pk)
                     .arg(QString::fromLatin1(emissao)));
}

// The cheque register's own packet: cheque `pk` with one more field.
QString GravaChequeRegistro(int pk, const TAjuste& ajusta) {
    auto s = C_().EntraMaria(u"DmCadControleCheque"_s, u"dspCadControleCheques"_s);
    TClientDataSet c(u"cdsCheques"_s);
    Abre(*s->prov, c, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", -1}});
    c.Append();
    c.FieldByName(u"PK")->SetAsInteger(pk);
    c.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    c.FieldByName(u"LANCAMENTO")->SetAsInteger(pk);
    c.FieldByName(u"CHEQUE")->SetAsString(u"CH%1"_s.arg(pk));
    c.FieldByName(u"VALOR")->SetAsCurrency(Currency(100));
    c.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kEmissao));
    c.FieldByName(u"DATAPARADEPOSITO")->SetAsDateTime(FromQDate(kVencimento));
    ajusta(c);
    c.Post();
    return Aplica(*s->prov, c);
}

void ChequeLancamento() {
    Cheque(8100, "2026-03-01", "2026-04-10");
    EXPECT_FALSE(GravaChequeRegistro(8101, [](TClientDataSet& c) { c.FieldByName(u"LANCAMENTO")->SetAsInteger(8100); })
                     .isEmpty());
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE where PK = 8101"_s), 0);
}

void ChequeDataDeposito() {
    EXPECT_EQ(GravaChequeRegistro(8110,
                                  [](TClientDataSet& c) {
                                      c.FieldByName(u"DATAPARADEPOSITO")->SetAsDateTime(FromQDate(kEmissao.addDays(-1)));
                                  }),
              u"Data para depósito, não pode ser inferior a data de Emissão"_s);
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE where PK = 8110"_s), 0);
    EXPECT_EQ(GravaChequeRegistro(8111, [](TClientDataSet&) {}), QString());
}

// One occurrence through the history's provider ("" when taken).
QString Ocorrencia(int cheque, int pk, int status, const QDate& data, int conta = 0) {
    auto s = C_().EntraMaria(u"DmCadControleCheque"_s, u"dspManutencaoHistoricoCheques"_s);
    TClientDataSet h(u"cdsOcorrencias"_s);
    Abre(*s->prov, h, {{u"iPkControleCheque", cheque}});
    h.Append();
    h.FieldByName(u"PK")->SetAsInteger(pk);
    h.FieldByName(u"FK_CONTROLECHEQUE")->SetAsInteger(cheque);
    h.FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(status);
    h.FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(FromQDate(data));
    if (conta) h.FieldByName(u"FK_CONTACORRENTEDEPOSITO")->SetAsInteger(conta);
    h.Post();
    return Aplica(*s->prov, h);
}

int Ocorrencias(int cheque) {
    return Conta(u"select count(*) from HISTORICOCHEQUE where FK_CONTROLECHEQUE = %1"_s.arg(cheque));
}

void ChequeOcorrenciaEmissao() {
    Cheque(8200, "2026-03-01", "2026-04-10");
    EXPECT_EQ(Ocorrencia(8200, 8201, 12, QDate(2026, 2, 28)), u"Data menor que Data de Emissão"_s);
    EXPECT_EQ(Ocorrencias(8200), 1);
    EXPECT_EQ(Ocorrencia(8200, 8202, 12, QDate(2026, 3, 1)), QString());
}

// A first return of a cheque never deposited, a clearing of one never deposited or presented.
void ChequeRequisito() {
    Cheque(8300, "2026-03-01", "2026-04-10");
    const QString r = QStringLiteral("\r");
    EXPECT_EQ(Ocorrencia(8300, 8301, 9, QDate(2026, 4, 12)), u"Falta alguma das ocorrencias:"_s + r + u"8 - Depositado"_s);
    EXPECT_EQ(Ocorrencia(8300, 8302, 16, QDate(2026, 4, 12)),
              u"Falta alguma das ocorrencias:"_s + r + u"8 - Depositado"_s + r + u"10 - Reapresentação"_s);
    EXPECT_EQ(Ocorrencias(8300), 1);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 21"_s), 0);
    // deposited, then returned
    EXPECT_EQ(Ocorrencia(8300, 8303, 8, QDate(2026, 4, 10), kConta21), QString());
    EXPECT_EQ(Ocorrencia(8300, 8304, 9, QDate(2026, 4, 12)), QString());
    // the operations' provider meets the same rule
    Cheque(8310, "2026-03-01", "2026-04-10");
    auto s = C_().EntraMaria(u"DmOperacoesCheques"_s, u"dspHistorico"_s);
    TClientDataSet h(u"cdsHistorico"_s);
    TCenarioEmpresas::Abre(*s->prov, h, {});
    h.Append();
    h.FieldByName(u"PK")->SetAsInteger(8311);
    h.FieldByName(u"FK_CONTROLECHEQUE")->SetAsInteger(8310);
    h.FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(16);
    h.FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(FromQDate(QDate(2026, 4, 12)));
    h.Post();
    EXPECT_FALSE(Aplica(*s->prov, h).isEmpty());
    EXPECT_EQ(Ocorrencias(8310), 1);
}

void ChequeOcorrenciaUnica() {
    Cheque(8400, "2026-03-01", "2026-04-10");
    EXPECT_TRUE(Ocorrencia(8400, 8401, 1, QDate(2026, 3, 2)).startsWith(u"Existem ocorrências de:"_s));
    EXPECT_EQ(Ocorrencias(8400), 1);
}

void ChequeCreditoDuplo() {
    Cheque(8500, "2026-03-01", "2026-04-10");
    ASSERT_EQ(Ocorrencia(8500, 8501, 8, QDate(2026, 4, 10), kConta21), QString());
    // a re-presentation after a return that is not there: the prerequisite first
    EXPECT_FALSE(Ocorrencia(8500, 8502, 10, QDate(2026, 4, 11), kConta21).isEmpty());
    EXPECT_EQ(Ocorrencias(8500), 2);
}

// The entry occurrence of a cheque goes only with its cheque: deleted through the history's
// provider, changed into a contact, deleted under its cheque through the register. The cheque
// deleted with its occurrences, and a contact deleted, go through.
QString ApagaOcorrencia(int cheque, int pk, int novoStatus = 0) {
    auto s = C_().EntraMaria(u"DmCadControleCheque"_s, u"dspManutencaoHistoricoCheques"_s);
    TClientDataSet h(u"cdsOcorrencias"_s);
    Abre(*s->prov, h, {{u"iPkControleCheque", cheque}});
    if (!h.Locate(u"PK"_s, pk)) return u"sem a ocorrência"_s;
    if (novoStatus) {
        h.Edit();
        h.FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(novoStatus);
        h.Post();
    } else {
        h.Delete();
    }
    return Aplica(*s->prov, h);
}

// Through the register: the cheque's entry row deleted, or (apagaCheque) the cheque with it.
QString ApagaPeloRegistro(int cheque, bool apagaCheque) {
    auto s = C_().EntraMaria(u"DmCadControleCheque"_s, u"dspCadControleCheques"_s);
    TClientDataSet c(u"cdsCheques"_s), h(u"cdsHistorico"_s);
    Abre(*s->prov, c, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", 1}, {u"PK", cheque}});
    h.SetDataSetField(c.FieldByName(u"QHistoricoCheques"));
    if (!c.Locate(u"PK"_s, cheque) || !h.Locate(u"PK"_s, cheque)) return u"sem o cheque"_s;
    if (apagaCheque) {
        while (!h.IsEmpty())
            h.Delete();
        c.Delete();
    } else {
        h.Delete();
    }
    return Aplica(*s->prov, c);
}

void ChequeEntradaEliminada() {
    const QString msg = u"Ocorrência não pode ser eliminada."_s;
    Cheque(8600, "2026-03-01", "2026-04-10");
    ASSERT_EQ(Ocorrencia(8600, 8601, 12, QDate(2026, 3, 2)), QString());
    EXPECT_EQ(ApagaOcorrencia(8600, 8600), msg);
    EXPECT_EQ(ApagaOcorrencia(8600, 8600, 12), msg);
    EXPECT_EQ(ApagaPeloRegistro(8600, false), msg);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOCHEQUE where PK = 8600 and FK_STATUSCHEQUE = 1"_s), 1);
    // a contact is deleted; the cheque goes with all its occurrences
    EXPECT_EQ(ApagaOcorrencia(8600, 8601), QString());
    EXPECT_EQ(Ocorrencias(8600), 1);
    EXPECT_EQ(ApagaPeloRegistro(8600, true), QString());
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECHEQUE where PK = 8600"_s), 0);
    EXPECT_EQ(Ocorrencias(8600), 0);
}

// ---------------------------------------------------------------------------------------------
// Cheque models, through the register's provider: a model in order, then each part out of order.

void ModeloCheque() {
    struct Caso {
        const char16_t* coluna;
        int valor;
        const char16_t* mensagem;
    } casos[] = {
        {u"LINHAVALORCHEQUE", 13, u"Linha maior que o tamanho do cheque."},
        {u"LINHAEXTENSO1", 2, u"Extenso1 deve ser abaixo do valor do cheque."},
        {u"LINHAEXTENSO2", 4, u"Extenso2 deve ser abaixo do Extenso1 do cheque."},
        {u"LINHAFAVORECIDO", 5, u"Favorecido deve ser abaixo do Extenso2 do cheque."},
        {u"LINHALOCALIDADEDATA", 6, u"Local/Data deve ser abaixo do Favorecido do cheque."},
        {u"COLUNADIA", 20, u"Local deve ser antes do dia do cheque."},
        {u"COLUNAMES", 40, u"Dia deve ser antes do mês do cheque."},
        {u"COLUNAANO", 45, u"Mês deve ser antes do ano do cheque."},
        {u"LINHABOMPARA", 8, u"Bom Para deve ser após Local/Data do cheque."},
        {u"LINHABOMPARA", 0, nullptr}, // not printed
        {u"NUMEROLINHASCHEQUE", 2, nullptr}, // the value on the cheque's last line
    };
    auto s = C_().EntraMaria(u"DmCadModeloCheque"_s, u"dspCadModeloCheque"_s);
    int pk = 8600;
    for (const Caso& c : casos) {
        TClientDataSet m(u"cdsModeloCheque"_s);
        Abre(*s->prov, m, {{u"TipoSelect", 3}, {u"PK", -1}});
        m.Append();
        const std::pair<const char16_t*, int> campos[] = {
            {u"PK", ++pk},          {u"CODIGO", pk},       {u"NUMEROLINHASCHEQUE", 12}, {u"LINHAVALORCHEQUE", 2},
            {u"LINHAEXTENSO1", 4},  {u"LINHAEXTENSO2", 5}, {u"LINHAFAVORECIDO", 6},     {u"LINHALOCALIDADEDATA", 8},
            {u"COLUNALOCALIDADE", 20}, {u"COLUNADIA", 40}, {u"COLUNAMES", 45},          {u"COLUNAANO", 60},
            {u"LINHABOMPARA", 10}};
        for (const auto& [coluna, valor] : campos)
            m.FieldByName(coluna)->SetAsInteger(valor);
        m.FieldByName(u"DESCRICAO")->SetAsString(u"MODELO %1"_s.arg(pk));
        m.FieldByName(c.coluna)->SetAsInteger(c.valor);
        m.Post();
        EXPECT_EQ(Aplica(*s->prov, m), c.mensagem ? QString::fromUtf16(c.mensagem) : QString())
            << QString::fromUtf16(c.coluna).toStdString();
        EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOCHEQUE where PK = %1"_s.arg(pk)), c.mensagem ? 0 : 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Apportionment tables over areas: lines of 150 % and -50 %, and a total above 100 %.

QString GravaRateio(int pk, std::initializer_list<std::pair<int, double>> linhas) {
    auto s = C_().EntraMaria(u"DmCadRateioAreas"_s, u"dspCadRateioAreas"_s);
    TClientDataSet r, l;
    Abre(*s->prov, r, {{u"TipoSelect", 4}, {u"FK_GRUPOEMPRESAS", cenario::kGrupoNorte}});
    l.SetDataSetField(r.FieldByName(u"QPercRateioAreas"));
    r.Append();
    r.FieldByName(u"PK")->SetAsInteger(pk);
    r.FieldByName(u"CODIGO")->SetAsInteger(pk);
    r.FieldByName(u"DESCRICAO")->SetAsString(u"RATEIO %1"_s.arg(pk));
    r.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(cenario::kGrupoNorte);
    r.Post();
    int n = 0;
    for (const auto& [area, percentual] : linhas) {
        l.Append();
        l.FieldByName(u"PK")->SetAsInteger(pk + ++n);
        l.FieldByName(u"FK_RATEIOAREASEMPRESA")->SetAsInteger(pk);
        l.FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(area);
        l.FieldByName(u"PERCENTUALRATEIO")->SetAsFloat(percentual);
        l.Post();
    }
    return Aplica(*s->prov, r);
}

void RateioLinha() {
    EXPECT_EQ(GravaRateio(8700, {{11, 150.0}, {12, -50.0}}),
              u"O percentual de cada linha do rateio deve estar entre 0 e 100%."_s);
    EXPECT_EQ(GravaRateio(8710, {{11, 100.000001}}), u"O percentual de cada linha do rateio deve estar entre 0 e 100%."_s);
    EXPECT_EQ(Conta(u"select count(*) from RATEIOAREASEMPRESA where PK in (8700, 8710)"_s), 0);
    EXPECT_EQ(GravaRateio(8720, {{11, 100.0}, {12, 0.0}}), QString());
}

void RateioTotal() {
    EXPECT_EQ(GravaRateio(8750, {{11, 60.0}, {12, 41.0}}), u"O Total do Rateio utrapassou 100%"_s);
    EXPECT_EQ(Conta(u"select count(*) from RATEIOAREASEMPRESA where PK = 8750"_s), 0);
}

const std::map<std::string, std::function<void()>>& Forjas() {
    static const std::map<std::string, std::function<void()>> f = {
        {"boleto-sem-parcelas", BoletoSemParcelas},
        {"boleto-vencimento", BoletoVencimento},
        {"boleto-limite-emissao", BoletoLimiteEmissao},
        {"boleto-datas-vencimento", BoletoDatasVencimento},
        {"boleto-desconto", BoletoDesconto},
        {"boleto-abatimento", BoletoAbatimento},
        {"boleto-percentuais", BoletoPercentuais},
        {"boleto-liquidado", BoletoLiquidado},
        {"boleto-historico", BoletoHistorico},
        {"boleto-nosso-numero", BoletoNossoNumero},
        {"parcela-abatimento", ParcelaAbatimento},
        {"parcela-datas", ParcelaDatas},
        {"cheque-lancamento", ChequeLancamento},
        {"cheque-data-deposito", ChequeDataDeposito},
        {"cheque-ocorrencia-emissao", ChequeOcorrenciaEmissao},
        {"cheque-requisito", ChequeRequisito},
        {"cheque-ocorrencia-unica", ChequeOcorrenciaUnica},
        {"cheque-credito-duplo", ChequeCreditoDuplo},
        {"cheque-entrada", ChequeEntradaEliminada},
        {"modelo-cheque", ModeloCheque},
        {"rateio-linha", RateioLinha},
        {"rateio-total", RateioTotal},
    };
    return f;
}

// Each forged request the table names, once per key.
TEST_F(RegrasFormulariosForjadas, CadaRegraDaTabelaForjada) {
    QSet<QString> feitas;
    for (const auto& r : kRegrasFormularios) {
        if (!r.forja) continue;
        const std::string chave = r.forja;
        const auto it = Forjas().find(chave);
        ASSERT_NE(it, Forjas().end()) << "sem forja: " << chave;
        if (feitas.contains(QString::fromStdString(chave))) continue;
        feitas.insert(QString::fromStdString(chave));
        SCOPED_TRACE(chave);
        try {
            it->second();
        } catch (const std::exception& e) {
            ADD_FAILURE() << chave << ": " << e.what();
        }
    }
    // and no forged request the table does not name
    for (const auto& [chave, f] : Forjas())
        EXPECT_TRUE(feitas.contains(QString::fromStdString(chave))) << "forja fora da tabela: " << chave;
}

// Rules no form message names, forged beside the table.
TEST_F(RegrasFormulariosForjadas, UmBoletoVivoPorParcela) {
    UmBoletoVivoPorParcela();
}

TEST_F(RegrasFormulariosForjadas, AbatimentoAlemDoQueEstaEmAberto) {
    ParcelaAbatimentoComBaixa();
}

TEST_F(RegrasFormulariosForjadas, ValorEmAbertoNuncaNegativo) {
    ParcelaAbertoNegativo();
}

} // namespace
