/*
 * Reads the data of a boleto wallet, hands it to the bank-specific rules for composing and
 * numbering, and builds the lookups with which the boleto forms pick account, wallet and layout. A
 * form takes the chosen row's key from ChaveLookupBoleto and gives it to LeCarteiraBoleto; the
 * record that comes back feeds both MotivoCarteiraNaoComponivel and DigitoNossoNumero. The account
 * and wallet lookups depend on each other through a parameter: the wallet list follows
 * iPkContaCorrente, which the form has to set once an account is chosen. Company key and server
 * connection come from the shared Ambiente.
 */
#include "banking/LibBoletos.h"

#include "collection/CobrancaPorBanco.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/LibAmbiente.h"
#include "reports/FSelRelatorioCodigos.h"
#include "platform/dataset/ClientDataSet.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Key 0 means no wallet and costs no query. Agency and bank come through left joins, so a wallet
// whose account has no agency is still read, with CodigoBanco 0 and blank agency texts; a caller
// can't take a filled Conta as proof of a known bank.
TDadosCarteira LeCarteiraBoleto(int Carteira) {
    TDadosCarteira d;
    if (Carteira == 0) return d;
    auto ds = CriaConsultaGenerica(
        u"Select W.GERANUMEROBOLETO, W.FORMAEMISSAOBOLETO, W.CODIGO, W.MODALIDADE, W.FK_CONTACORRENTE, "
        u"W.FK_INSTRUCOESCNAB1, "
        "W.FK_INSTRUCOESCNAB2, W.FK_INSTRUCOESCNAB3, W.FK_INSTRUCOESCNAB4, C.CONTACORRENTE, "
        "C.DIGITOVERIFICADOR as "
        "DIGITOCONTA, C.IDENTIFICACAOEMPRESA, A.CODIGOAGENCIA, A.DIGITOVERIFICADOR as DIGITOAGENCIA, "
        "B.CODIGOBANCO "
        "From CARTEIRASCONTACORRENTE W join CONTACORRENTE C on C.PK = W.FK_CONTACORRENTE "
        "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
        "Where W.PK = :PK"_s,
        {{u"PK"_s, Carteira}});
    ds->Open();
    if (!ds->Active() || ds->IsEmpty()) return d;
    // Surrounding blanks are cut from every text, so a padded 'S ' still equals 'S' below and no
    // padding enters the digit calculation.
    const auto texto = [&](const char16_t* n) {
        return ds->FieldByName(QString::fromUtf16(n))->AsString().trimmed();
    };
    // A null key becomes 0, the value that stands for "none" throughout the record.
    const auto chave = [&](const QString& n) {
        const TField* f = ds->FieldByName(n);
        return f->IsNull() ? 0 : f->AsInteger();
    };
    d.GeraNumero = texto(u"GERANUMEROBOLETO") == u"S"_s;
    d.FormaEmissao = texto(u"FORMAEMISSAOBOLETO");
    d.CodigoBanco = chave(u"CODIGOBANCO"_s);
    d.Conta = chave(u"FK_CONTACORRENTE"_s);
    d.Agencia = texto(u"CODIGOAGENCIA");
    d.DigitoAgencia = texto(u"DIGITOAGENCIA");
    d.NumeroConta = texto(u"CONTACORRENTE");
    d.DigitoConta = texto(u"DIGITOCONTA");
    d.Carteira = texto(u"CODIGO");
    d.Identificacao = texto(u"IDENTIFICACAOEMPRESA");
    d.Modalidade = texto(u"MODALIDADE");
    // The columns count from 1 and the array from 0: Instrucoes[0] takes FK_INSTRUCOESCNAB1 and
    // Instrucoes[3] takes FK_INSTRUCOESCNAB4.
    for (int i = 0; i < 4; ++i)
        d.Instrucoes[i] = chave(u"FK_INSTRUCOESCNAB%1"_s.arg(i + 1));
    return d;
}

// The braces fill the argument by position and nearly all values are strings, so two swapped ones
// would still compile and be judged as the wrong data. Keep the order when adding a field.
QString MotivoCarteiraNaoComponivel(const TDadosCarteira& Carteira) {
    return MotivoCobrancaNaoComponivel({Carteira.CodigoBanco, Carteira.Agencia, Carteira.DigitoAgencia,
                                        Carteira.NumeroConta, Carteira.DigitoConta, Carteira.Carteira,
                                        Carteira.Identificacao, Carteira.Modalidade});
}

// The number goes as plain decimal text without leading zeros (123 as "123"). The digit comes back
// through the output argument as text, not as an integer.
QString DigitoNossoNumero(const TDadosCarteira& Carteira, qint64 NossoNumero, TDateTime Emissao,
                          TDateTime Vencimento) {
    QString digito;
    CalculaDigitoNossoNumero(Carteira.CodigoBanco, Carteira.Agencia, Carteira.DigitoAgencia,
                             Carteira.NumeroConta, Carteira.DigitoConta, Carteira.Carteira,
                             QString::number(NossoNumero), Carteira.Identificacao, Emissao, Vencimento,
                             digito, Carteira.Modalidade);
    return digito;
}

// An absent data module, an unknown or null field and an exception while reading all end in the
// same empty text, so the caller can't tell a failed read from a blank setting.
QString ConfigFinanBoleto(const QString& Chave) {
    if (!DMLumetra) return {};
    try {
        TField* f = CampoConfigFinan(Chave);
        return f && !f->IsNull() ? f->AsString().trimmed() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

// The cast looks at the object's real type, so callers must catch by reference: a copy made as
// std::exception would lose the user's text and fall to what(), which is read as UTF-8.
void MostraErroBoleto(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        Mensagem(ex->Message(), 1, 2);
    else
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
}

// The key is that of the lookup dataset's current row. Blank text gives 0 even if the dataset is
// still open on a row, so clearing the box is enough to drop the choice.
int ChaveLookupBoleto(const TCvDbLookupComboBox* Lookup) {
    TClientDataSet* ds = Lookup ? Lookup->DataSetLookup() : nullptr;
    if (!ds || Lookup->GetAsTextSemLiterais().trimmed().isEmpty() || !ds->Active() || ds->IsEmpty()) return 0;
    const TField* f = ds->FindField(u"PK"_s);
    return f ? f->AsInteger() : 0;
}

TCvDbLookupComboBox* LookupSelecaoBoleto(QWidget* Pai, QFormLayout* Layout, const QString& Legenda,
                                         const QString& Nome, const QString& Sql, const QString& Codigo,
                                         const QString& Descricao) {
    TCvDbLookupComboBox* c = NovoLookupSelecao(Pai, Nome, Sql, Codigo, Descricao);
    // a tab stop, so that the form's check of required fields reaches it
    c->SetTabStopLeitura(true);
    auto* h = new QHBoxLayout;
    h->addWidget(c);
    // The stretch of 1 gives the row's spare width to the description, not to the code box.
    if (c->EditAssociado()) h->addWidget(c->EditAssociado(), 1);
    Layout->addRow(Legenda, h);
    return c;
}

// The wallet test is an exists and not a join, so an account with three wallets is listed once.
// With Ativas both conditions apply: an active account whose wallets are all inactive is left out.
TCvDbLookupComboBox* LookupContaBoleto(QWidget* Pai, QFormLayout* Layout, bool Ativas) {
    const QString ativa = Ativas ? u"and C.ATIVO = 'S' "_s : QString();
    const QString carteiraAtiva = Ativas ? u"and W.ATIVO = 'S'"_s : QString();
    TCvDbLookupComboBox* c = LookupSelecaoBoleto(
        Pai, Layout, u"Conta Corrente"_s, u"DbLCBContaCorrente"_s,
        u"Select C.PK, C.CONTACORRENTE, B.CODIGOBANCO, A.CODIGOAGENCIA, A.NOMEAGENCIA, "
        "B.CODIGOBANCO || ' - ' || A.CODIGOAGENCIA || ' - ' || A.NOMEAGENCIA as DESCRICAO "
        "From CONTACORRENTE C left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
        "Where C.FK_EMPRESAS = :FK_Empresas "_s +
            ativa +
            u"and exists (select 1 from CARTEIRASCONTACORRENTE W where W.FK_CONTACORRENTE = C.PK "_s +
            carteiraAtiva + u") and ClausulaLookup"_s,
        u"CONTACORRENTE"_s, u"DESCRICAO"_s);
    // These are the aliases of the SELECT above; ListField uses them as prefixes and
    // ListFieldDisplay gives one caption per column in the same order. Change the three together.
    c->ListNomeTabelas = u"C;A;B"_s;
    c->ListField = u"C.CONTACORRENTE;B.CODIGOBANCO;A.CODIGOAGENCIA;A.NOMEAGENCIA"_s;
    c->ListFieldDisplay = u"Conta;Banco;Agência;Nome Agência"_s;
    c->EditAssociado()->setObjectName(u"ECContaCorrente"_s);
    DefineParametroSelecao(c, u"FK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    return c;
}

// The case has no else, so a wallet with any other letter, or none, gets a null description. Alias
// must be the one that the enclosing SELECT gives to the wallet table.
QString DescricaoFormaEmissaoSql(const QString& Alias) {
    return u"case %1.FORMAEMISSAOBOLETO when 'G' then 'Gráfico' when 'P' then 'Pré-Impresso' "
           "when 'B' then 'Pelo Banco' end as DESCRICAOFORMAEMISSAO"_s.arg(Alias);
}

TCvDbLookupComboBox* LookupCarteiraBoleto(QWidget* Pai, QFormLayout* Layout, bool Ativas) {
    TCvDbLookupComboBox* c = LookupSelecaoBoleto(
        Pai, Layout, u"Carteira"_s, u"DbLCBCarteira"_s,
        u"Select T.PK, T.CODIGO, T.NUMEROULTIMOBOLETO, T.FORMAEMISSAOBOLETO, "_s +
            DescricaoFormaEmissaoSql(u"T"_s) +
            u" From CARTEIRASCONTACORRENTE T Where T.FK_CONTACORRENTE = :iPkContaCorrente "_s +
            (Ativas ? u"and T.ATIVO = 'S' "_s : QString()) + u"and ClausulaLookup"_s,
        u"CODIGO"_s, u"DESCRICAOFORMAEMISSAO"_s);
    c->EditAssociado()->setObjectName(u"ECDadosConta"_s);
    // Account 0 stands for none chosen, so the list starts without wallets until the form sets the
    // parameter to a real account.
    DefineParametroSelecao(c, u"iPkContaCorrente"_s, 0);
    return c;
}

// The list that the form supplies must bring the columns CODIGO and DESCRICAO, since both the
// boxes and the drop-down read them by these names.
TCvDbLookupComboBox* LookupLayoutBoleto(QWidget* Pai, QFormLayout* Layout) {
    TCvDbLookupComboBox* c = LookupSelecaoBoleto(Pai, Layout, u"Configuração"_s, u"DbLCBLayOutCustomizado"_s,
                                                 QString(), u"CODIGO"_s, u"DESCRICAO"_s);
    c->ListField = u"CODIGO;DESCRICAO"_s;
    c->SetBotaoAdicional(true);
    return c;
}

// Unlike LookupSelecaoBoleto, this neither adds a layout row nor makes a description edit: the
// caller places the lookup and links whatever shows Associada. Pai owns the widget.
TCvDbLookupComboBox* NovoLookupBoleto(QWidget* Pai, const QString& Nome, const QString& Sql,
                                      const QString& Tabelas, const QString& Exibida,
                                      const QString& Associada, const QString& Lista,
                                      const QString& Titulos, bool Obrigatorio) {
    auto* l = new TCvDbLookupComboBox(Pai);
    l->setObjectName(Nome);
    l->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    l->SetProviderName(NomeProviderGenerico);
    l->SetSQL(Sql);
    l->ListNomeTabelas = Tabelas;
    l->SetKeyField(u"PK"_s);
    l->SetKeyFieldDisplay(Exibida);
    l->KeyFieldAssociado = Associada;
    l->ListField = Lista;
    l->ListFieldDisplay = Titulos;
    l->SetBotaoAdicional(false);
    // The flag is only ever switched on here; without Obrigatorio the component keeps its own
    // default.
    if (Obrigatorio) l->Corvane()->Obrigatorio = true;
    // beside a stretching description the code would otherwise be squeezed out of sight
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(u"0000000000"_s) + 30);
    return l;
}
