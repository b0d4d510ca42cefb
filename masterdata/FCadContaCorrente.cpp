/*
 * Registers the bank accounts of the current company, with two detail datasets tied to the account
 * row: the collection wallets, edited through their own toolbar and grid, and the accounting
 * accounts, shown in plain edits. The constructor builds the controls and hangs the rules on their
 * events; PreparaParametros then fills the query parameters and AposAbrir binds the details to the
 * open master. The Aplica methods run again on insert, on entering edit mode and on clicks, so
 * that enabled controls and dependent values follow the row. Saving first passes
 * MotivoIdentificacaoEmpresa, which can stop it, and the accounting accounts are written just
 * before the post.
 */
#include "masterdata/FCadContaCorrente.h"

#include "client/FLibDirectoryDialog.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesEditChar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// the company's accounting accounts of a bank account, written on "Grava" in this order
constexpr int kTipoContaBancaria = 4;
// The same kind number is given when MostraBancoEContas reads an account and when OnBeforePost
// writes it, so an edit shows again what was saved from it.
constexpr int kTipoDuplDescontadas = 5;
constexpr int kTipoDespDuplDescontadas = 6;

// Gives 0 while there is no environment, so callers can use the result in conditions and
// parameters without testing Ambiente themselves.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// Flags are kept as text and just the exact capital "S" counts as set; an empty text, "N" or a
// small "s" is taken as not set.
bool Marcado(TClientDataSet& ds, const char16_t* campo) {
    return ds.FieldByName(QString::fromUtf16(campo))->AsString() == u"S"_s;
}
} // namespace

// Creates the controls from top to bottom: account fields, wallets, accounting edits, then the
// wiring of the main toolbar. The control pointers have no initial value in the class, so a
// handler that can fire during construction must not touch a control created further down.
TCadContaCorrente::TCadContaCorrente(QWidget* owner)
    : TCadastroBase(owner, u"CadContaCorrente"_s, u"Conta Corrente"_s, u"DmCadContaCorrente"_s,
                    u"dspCadContaCorrente"_s) {
    DbLCBAgencia = CriaLookupBancario(
        PanelDados,
        {u"DbLCBAgencia"_s,
         u"Select A.PK, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO From AGENCIAS A "
         "left join BANCOS B on B.PK = A.FK_BANCOS Where ClausulaLookup"_s,
         u"A;B"_s, u"PK"_s, u"CODIGOAGENCIA"_s, u"NOMEAGENCIA"_s,
         u"A.CODIGOAGENCIA;A.NOMEAGENCIA;B.CODIGOBANCO;B.DESCRICAO"_s, u"Agência;Nome;Banco;Nome Banco"_s},
        DataSource(), u"FK_AGENCIAS"_s);
    DbLCBAgencia->Corvane()->Obrigatorio = true;
    DbLCBAgencia->SetBotaoAdicional(true);
    // The agency form is reached by its registered name and gets the account's current agency key
    // to start from. A result that is not valid becomes 0 in pk.
    DbLCBAgencia->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadAgencias"_s, this, {cds()->FieldByName(u"FK_AGENCIAS")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    // the agency shown while editing brings its codes into the account
    DbLCBAgencia->OnAfterDisplayEdits = [this](QObject*) {
        // The fields are written just while the account is being edited; when the user is
        // browsing, showing an agency must not change the row. The lookup dataset is tested for
        // existence before it is asked whether it is open or empty.
        if (cds()->EmEdicao() && DbLCBAgencia->DataSetLookup() && DbLCBAgencia->DataSetLookup()->Active() &&
            !DbLCBAgencia->DataSetLookup()->IsEmpty()) {
            TClientDataSet& a = *DbLCBAgencia->DataSetLookup();
            // The lookup may stand on another row than the one the account points to. Without this
            // comparison the codes of one agency could be stored beside the key of another.
            if (a.FieldByName(u"PK")->AsInteger() == cds()->FieldByName(u"FK_AGENCIAS")->AsInteger()) {
                cds()
                    ->FieldByName(u"CODIGOAGENCIA")
                    ->SetAsString(a.FieldByName(u"CODIGOAGENCIA")->AsString());
                cds()->FieldByName(u"NOMEAGENCIA")->SetAsString(a.FieldByName(u"NOMEAGENCIA")->AsString());
                // This copy of the bank code has further uses: it selects the CNAB instructions
                // offered for the wallets and goes into the bank data check of
                // MotivoIdentificacaoEmpresa.
                cds()->FieldByName(u"CODIGOBANCO")->SetAsInteger(a.FieldByName(u"CODIGOBANCO")->AsInteger());
                // In the lookup's select DESCRICAO is the name of the bank, taken from the joined
                // BANCOS, and not a description of the agency.
                cds()->FieldByName(u"NOMEBANCO")->SetAsString(a.FieldByName(u"DESCRICAO")->AsString());
            }
        }
        // Stands outside the test for editing, so the bank text is refreshed while browsing as
        // well.
        MostraBancoEContas();
    };
    AdicionaCampo(u"Agência"_s, DbLCBAgencia);
    EdBanco = new QLineEdit(PanelDados);
    EdBanco->setObjectName(u"EdBanco"_s);
    // This edit is not bound to a field. MostraBancoEContas composes its text, so typing here
    // would have nowhere to go.
    EdBanco->setReadOnly(true);
    EdBanco->setFocusPolicy(Qt::NoFocus);
    AdicionaCampo(u"Banco"_s, EdBanco);

    TCamposCadastro c = Campos();
    // clang-format off
    DbECContaCorrente        = c.Campo<TCvDbEditChar>( u"DbECContaCorrente"_s,        {},             u"CONTACORRENTE"_s,        u"Nº Conta"_s, Obrigatorio);
    DbECDigitoVerificador    = c.Campo<TCvDbEditChar>( u"DbECDigitoVerificador"_s,    {},             u"DIGITOVERIFICADOR"_s,    u"DV"_s);
    // clang-format on
    DbECContaCorrente->SetMaxLength(20);
    DbECContaCorrente->SetCharCase(ecUpperCase);
    DbECDigitoVerificador->SetMaxLength(1);

    // Unlike the other lookups of the form, this one gets no select of its own: PreparaParametros
    // hands it the shared list of account kinds from DMLumetra.
    DbLCBTipoConta = new TCvDbLookupComboBox(PanelDados);
    DbLCBTipoConta->setObjectName(u"DbLCBTipoConta"_s);
    DbLCBTipoConta->SetKeyField(u"PK"_s);
    DbLCBTipoConta->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoConta->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoConta->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBTipoConta->SetDataSource(DataSource());
    DbLCBTipoConta->SetDataField(u"FK_TIPOCONTA"_s);
    DbLCBTipoConta->SetBotaoAdicional(false);
    DbLCBTipoConta->Corvane()->Obrigatorio = true;
    // the kind chosen while editing brings its description
    DbLCBTipoConta->OnAfterDisplayEdits = [this](QObject*) {
        if (!cds()->EmEdicao() || !DMLumetra) return;
        TClientDataSet& tipos = *DMLumetra->cdsTipoContaBancaria;
        const int pk = cds()->FieldByName(u"FK_TIPOCONTA")->AsInteger();
        // A key of 0, a closed list or a kind that is not found leaves the stored description as
        // it was. Locate moves the cursor of the shared dataset, so the description has to be read
        // right after it.
        if (pk != 0 && tipos.Active() && tipos.Locate(u"PK"_s, pk))
            cds()
                ->FieldByName(u"DESCRICAOTIPOCONTA")
                ->SetAsString(tipos.FieldByName(u"DESCRICAO")->AsString());
    };
    AdicionaCampo(u"Tipo Conta"_s, ComDescricao(PanelDados, DbLCBTipoConta));

    // clang-format off
    DbECIdentificacaoEmpresa    = c.Campo<TCvDbEditChar>( u"DbECIdentificacaoEmpresa"_s,    {},              u"IDENTIFICACAOEMPRESA"_s,    u"Identificação Empresa"_s);
    DbCBGeraCodigoLoteRemessa   = c.Campo<TCvDbCheckBox>( u"DbCBGeraCodigoLoteRemessa"_s,   {},              u"GERACODIGOLOTEREMESSA"_s,   u"Gera Código de Lote da Remessa"_s);
    DbENUltimoCodigoLoteRemessa = c.Campo<TCvDbEditNum>(  u"DbENUltimoCodigoLoteRemessa"_s, u"999999999"_s,  u"ULTIMOCODIGOLOTEREMESSA"_s, u"Últ.Lote Remessa"_s);
    DbECDirRemessaCobranca      = c.Campo<TCvDbEditChar>( u"DbECDirRemessaCobranca"_s,      {},              u"DIRREMESSACOBRANCA"_s,      u"Diretório para gravar arquivos de Remessa"_s);
    DbECDirRetornoCobranca      = c.Campo<TCvDbEditChar>( u"DbECDirRetornoCobranca"_s,      {},              u"DIRRETORNOCOBRANCA"_s,      u"Diretório para gravar arquivos de Retorno"_s);
    DbENNumeroUltimoCheque      = c.Campo<TCvDbEditNum>(  u"DbENNumeroUltimoCheque"_s,      u"999999"_s,     u"NUMEROULTIMOCHEQUE"_s,      u"Últ.Cheque"_s);
    // clang-format on
    // longer than the column's 8: what is typed over is refused when the field is left, not cut
    DbECIdentificacaoEmpresa->SetMaxLength(20);
    DbECIdentificacaoEmpresa->SetCharCase(ecUpperCase);
    // The handler can turn lValido to false but does not set it to true, so a refusal made before
    // it stays. Outside editing nothing is judged, and a stored value does not hold the user in
    // the field.
    DbECIdentificacaoEmpresa->SetOnValida([this](QObject*, bool& lValido) {
        if (!cds()->EmEdicao()) return;
        if (const QString m = MotivoIdentificacaoEmpresa(DbECIdentificacaoEmpresa->text()); !m.isEmpty()) {
            MensagemComponente(m, 1, 2);
            lValido = false;
        }
    });
    DbECDirRemessaCobranca->SetMaxLength(100);
    DbECDirRetornoCobranca->SetMaxLength(100);
    BtnDirRemessa = new QPushButton(u"..."_s, PanelDados);
    BtnDirRemessa->setObjectName(u"BtnDirRemessa"_s);
    BtnDirRetorno = new QPushButton(u"..."_s, PanelDados);
    BtnDirRetorno->setObjectName(u"BtnDirRetorno"_s);
    ColocaBotaoAoLado(campos_, DbECDirRemessaCobranca, BtnDirRemessa);
    ColocaBotaoAoLado(campos_, DbECDirRetornoCobranca, BtnDirRetorno);
    connect(BtnDirRemessa, &QPushButton::clicked, this, [this] { EscolhePasta(u"DIRREMESSACOBRANCA"_s); });
    connect(BtnDirRetorno, &QPushButton::clicked, this, [this] { EscolhePasta(u"DIRRETORNOCOBRANCA"_s); });

    DbEDConciliacaoConcluida = new TCvDbEditDate(PanelDados);
    DbEDConciliacaoConcluida->setObjectName(u"DbEDConciliacaoConcluida"_s);
    DbEDConciliacaoConcluida->SetDataSource(DataSource());
    DbEDConciliacaoConcluida->SetDataField(u"CONCILIACAOCONCLUIDA"_s);
    AdicionaCampo(u"Conciliação Concluída"_s, DbEDConciliacaoConcluida);

    DbLCBBeneficiario = CriaLookupBancario(
        PanelDados,
        {u"DbLCBBeneficiario"_s,
         u"Select X.PK, X.CODIGO, X.NOME From BENEFICIARIOCONTACORRENTE X Where ClausulaLookup"_s, u"X"_s,
         u"PK"_s, u"CODIGO"_s, u"NOME"_s, u"X.CODIGO;X.NOME"_s, u"Código;Nome"_s},
        DataSource(), u"FK_BENEFICIARIOCONTACORRENTE"_s);
    DbLCBBeneficiario->SetBotaoAdicional(true);
    // Works as the agency button does: the current key goes to the registered form, and a result
    // that is not valid gives 0.
    DbLCBBeneficiario->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadBeneficiarioContaCorrente"_s, this,
                            {cds()->FieldByName(u"FK_BENEFICIARIOCONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Beneficiário"_s, DbLCBBeneficiario);
    DbLCBMoeda = CriaLookupBancario(
        PanelDados,
        {u"DbLCBMoeda"_s, u"Select M.PK, M.CODIGO, M.DESCRICAO From MOEDAS M Where ClausulaLookup"_s, u"M"_s,
         u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"M.CODIGO;M.DESCRICAO"_s, u"Código;Descrição"_s},
        DataSource(), u"FK_MOEDAS"_s);
    AdicionaCampo(u"Moeda"_s, DbLCBMoeda);
    DbLCBTipoChavePix = CriaLookupBancario(
        PanelDados,
        {u"DbLCBTipoChavePix"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCHAVEPIX T Where ClausulaLookup"_s, u"T"_s, u"PK"_s,
         u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        DataSource(), u"FK_TIPOCHAVEPIX"_s);
    // The list runs in the order of the table's key, not of the code shown to the user.
    DbLCBTipoChavePix->CampoOrdenacao = u"T.PK"_s;
    DbLCBTipoChavePix->Corvane()->Obrigatorio = true;
    // The handler enables or locks the key edit as soon as another type is shown; outside editing
    // it returns without effect.
    DbLCBTipoChavePix->OnAfterDisplayEdits = [this](QObject*) { AplicaTipoChavePix(); };
    AdicionaCampo(u"Tipo Chave PIX"_s, ComDescricao(PanelDados, DbLCBTipoChavePix));
    // clang-format off
    DbECChavePix = c.Campo<TCvDbEditChar>( u"DbECChavePix"_s, {}, u"CHAVEPIX"_s, u"Chave PIX"_s);
    DbCBAtivo    = c.Campo<TCvDbCheckBox>( u"DbCBAtivo"_s,    {}, u"ATIVO"_s,    u"Ativo"_s);
    // clang-format on
    DbECChavePix->SetMaxLength(100);

    // --- wallets ---
    cdsCarteiras_ = std::make_unique<TCvClientDataSet>(u"cdsCarteiras"_s, this);
    // The source, and later the toolbar, hold a plain pointer to the wallets dataset, whose owner
    // is the unique_ptr of the form.
    auto* fonteCarteiras = new TDataSource(this);
    fonteCarteiras->SetDataSet(cdsCarteiras_.get());
    GBCarteiras = new TCvGroupBoxDetalhe(PanelDados);
    GBCarteiras->setObjectName(u"GBCarteiras"_s);
    GBCarteiras->setTitle(u"Carteiras"_s);
    auto* gv = new QVBoxLayout(GBCarteiras);
    TBarDCarteiras = new TCvToolBarDetalhe(GBCarteiras);
    TBarDCarteiras->setObjectName(u"TBarDCarteiras"_s);
    CriaBotoesToolBarDetalhe(TBarDCarteiras);
    gv->addWidget(TBarDCarteiras);
    auto* fw = new QFormLayout;
    TCamposCadastro w(GBCarteiras, fw, fonteCarteiras);
    // clang-format off
    DbENCodigoCarteira       = w.Campo<TCvDbEditNum>(  u"DbENCodigoCarteira"_s,       u"999"_s,        u"CODIGO"_s,               u"Carteira"_s,          Obrigatorio);
    DbECModalidade           = w.Campo<TCvDbEditChar>( u"DbECModalidade"_s,           {},              u"MODALIDADE"_s,           u"Modalidade"_s);
    DbCBGeraNumeroBoleto     = w.Campo<TCvDbCheckBox>( u"DbCBGeraNumeroBoleto"_s,     {},              u"GERANUMEROBOLETO"_s,     u"Gera Nro.Boleto"_s);
    DbECNumeroUltimoBoleto   = w.Campo<TCvDbEditChar>( u"DbECNumeroUltimoBoleto"_s,   u"9999999999"_s, u"NUMEROULTIMOBOLETO"_s,   u"Início sequência"_s);
    DbENSequenciaAtualBoleto = w.Campo<TCvDbEditNum>(  u"DbENSequenciaAtualBoleto"_s, u"99999999999"_s,              u"SEQUENCIAATUALBOLETO"_s, u"Sequência atual"_s);
    DbENDiasParaProtesto     = w.Campo<TCvDbEditNum>(  u"DbENDiasParaProtesto"_s,     u"999"_s,        u"DIASPARAPROTESTO"_s,     u"Dias p/ Protesto"_s);
    DbECMensagemBoleto       = w.Campo<TCvDbEditChar>( u"DbECMensagemBoleto"_s,       {},              u"MENSAGEMBOLETO"_s,       u"Mensagem para Boleto"_s);
    DbENDiasParaCredito      = w.Campo<TCvDbEditNum>(  u"DbENDiasParaCredito"_s,      u"999"_s,        u"DIASPARACREDITO"_s,      u"Dias p/ Crédito"_s);
    DbCBUsaQRCode            = w.Campo<TCvDbCheckBox>( u"DbCBUsaQRCode"_s,            {},              u"USAQRCODE"_s,            u"Boleto com QR Code para PIX"_s);
    DbCBAtivoCarteira        = w.Campo<TCvDbCheckBox>( u"DbCBAtivoCarteira"_s,        {},              u"ATIVO"_s,                u"Ativo"_s);
    // clang-format on
    DbENSequenciaAtualBoleto->setReadOnly(true);
    DbENSequenciaAtualBoleto->setFocusPolicy(Qt::NoFocus);
    DbECMensagemBoleto->SetMaxLength(200);
    // the modalidade the bank's bar code needs and the wallet code does not give (BRB: 1 or 2;
    // Bic: three characters); empty for the other banks
    DbECModalidade->SetMaxLength(3);
    // Captions and stored letters are paired by position: "Gráfico" stores G, "Pré-Impresso" P and
    // "Pelo Banco" B. Moving an entry in one list without the other would give saved wallets a
    // different meaning.
    DbRGFormaEmissaoBoleto =
        CriaRadioBancario(GBCarteiras, u"DbRGFormaEmissaoBoleto"_s, u"Forma de Emissão"_s,
                          {u"Gráfico"_s, u"Pré-Impresso"_s, u"Pelo Banco"_s}, {u"G"_s, u"P"_s, u"B"_s},
                          fonteCarteiras, u"FORMAEMISSAOBOLETO"_s);
    fw->addRow(DbRGFormaEmissaoBoleto);
    // The field answers whether the days are working days, so "Úteis" stores S and "Corridos" N. A
    // new wallet starts with N.
    DbRGProtestoDiasUteis = CriaRadioBancario(GBCarteiras, u"DbRGProtestoDiasUteis"_s, u"Protesto em Dias"_s,
                                              {u"Úteis"_s, u"Corridos"_s}, {u"S"_s, u"N"_s}, fonteCarteiras,
                                              u"PROTESTODIASUTEIS"_s);
    fw->addRow(DbRGProtestoDiasUteis);
    // the instructions of the account's bank only
    TCvDbLookupComboBox** instrucoes[] = {&DbLCBInstrucao1, &DbLCBInstrucao2, &DbLCBInstrucao3,
                                          &DbLCBInstrucao4};
    // The array holds the addresses of the four members, so that one loop can create the lookups
    // and fill them. The names count from 1: i = 0 gives DbLCBInstrucao1, bound to
    // FK_INSTRUCOESCNAB1, and i = 3 gives DbLCBInstrucao4, bound to FK_INSTRUCOESCNAB4.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        TCvDbLookupComboBox* l = CriaLookupBancario(
            GBCarteiras,
            {u"DbLCBInstrucao"_s + n,
             u"Select I.PK, I.CODIGO, I.DESCRICAO From INSTRUCOESCNAB I Where I.CODIGOBANCO = :iCodigoBanco "
             u"and "
             "ClausulaLookup"_s,
             u"I"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"I.CODIGO;I.DESCRICAO"_s, u"Código;Descrição"_s},
            fonteCarteiras, u"FK_INSTRUCOESCNAB"_s + n);
        // The bank parameter is set again before the select is activated, because the agency may
        // have changed since the last one. The agency lookup is refreshed before CODIGOBANCO is
        // read, as its display handler is what fills that field. The pointer l is captured by
        // value, since the loop variable is gone when the event fires.
        l->OnBeforeAtivaSelect = [this, l](QObject*) {
            DbLCBAgencia->AtualizaLookup();
            const int banco = cds()->FieldByName(u"CODIGOBANCO")->AsInteger();
            if (TParam* p = l->Params().FindParam(u"iCodigoBanco")) p->SetAsInteger(banco);
        };
        fw->addRow(n + u"º Instrução"_s, l);
        *instrucoes[i] = l;
    }
    // The object name ends in "Carteira" while the member's name does not, so a search by object
    // name has to use the longer form.
    DbLCBConfigRemessaCNAB = CriaLookupBancario(
        GBCarteiras,
        {u"DbLCBConfigRemessaCNABCarteira"_s,
         u"Select R.PK, R.CODIGO, R.DESCRICAO From CONFIGURACAOREMESSACNAB R Where R.PAGARRECEBER = 'R' and "
         "ClausulaLookup"_s,
         u"R"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"R.CODIGO;R.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteCarteiras, u"FK_CONFIGURACAOREMESSACNAB"_s);
    DbLCBConfigRemessaCNAB->SetBotaoAdicional(true);
    // The starting key comes from the wallet row, not from the account as in the buttons further
    // up.
    DbLCBConfigRemessaCNAB->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadConfigArqRemessaCNAB"_s, this,
                            {cdsCarteiras_->FieldByName(u"FK_CONFIGURACAOREMESSACNAB")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    fw->addRow(u"Config. Remessa CNAB"_s, DbLCBConfigRemessaCNAB);
    gv->addLayout(fw);
    GridCarteiras = new TCvDbGrid(GBCarteiras);
    GridCarteiras->setObjectName(u"GridCarteiras"_s);
    GridCarteiras->SetDataSource(fonteCarteiras);
    GridCarteiras->SetColunas(
        std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Carteira"_s, 0, true},
                                   {u"NUMEROULTIMOBOLETO"_s, u"Início sequência"_s, 0, true},
                                   {u"SEQUENCIAATUALBOLETO"_s, u"Sequência atual"_s, 0, true},
                                   {u"ATIVO"_s, u"Ativo"_s, 0, true}});
    gv->addWidget(GridCarteiras);
    campos_->addRow(GBCarteiras);
    TBarDCarteiras->DataSet = cdsCarteiras_.get();
    TBarDCarteiras->Grid = GridCarteiras;
    // Ties a wallet to its account: FK_CONTACORRENTE of the wallet matches PK of the account.
    TBarDCarteiras->FieldMaster = u"PK"_s;
    TBarDCarteiras->FieldLink = u"FK_CONTACORRENTE"_s;
    TBarDCarteiras->Generator = u"G_CARTEIRASCONTACORRENTE"_s;
    TBarDCarteiras->SetToolBarMaster(ToolBar);
    TBarDCarteiras->SetCampoChave(DbENCodigoCarteira);
    TBarDCarteiras->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        // The event runs after the click whether or not an insert was begun. Without this test the
        // defaults could overwrite the values of an existing wallet.
        if (cdsCarteiras_->State() != dsInsert) return;
        cdsCarteiras_->FieldByName(u"GERANUMEROBOLETO")->SetAsString(u"S"_s);
        cdsCarteiras_->FieldByName(u"FORMAEMISSAOBOLETO")->SetAsString(u"G"_s);
        cdsCarteiras_->FieldByName(u"PROTESTODIASUTEIS")->SetAsString(u"N"_s);
        cdsCarteiras_->FieldByName(u"DIASPARACREDITO")->SetAsInteger(1);
        cdsCarteiras_->FieldByName(u"USAQRCODE")->SetAsString(u"N"_s);
        cdsCarteiras_->FieldByName(u"ATIVO")->SetAsString(u"S"_s);
        // Has to come after the defaults, because it reads GERANUMEROBOLETO from the row. With the
        // "S" just set it enables the start of the sequence and leaves its value alone.
        AplicaGeraNumeroBoleto();
    };
    TBarDCarteiras->OnAfterModoEdicao = [this](QObject*) { AplicaGeraNumeroBoleto(); };
    // Qt emits clicked when the user clicks, not when the box is changed by setChecked, so insert
    // and edit mode need their own calls. The method reads the field and not the box, so it relies
    // on the box having stored its value by then.
    connect(DbCBGeraNumeroBoleto, &QAbstractButton::clicked, this, [this] { AplicaGeraNumeroBoleto(); });

    // --- accounting ---
    cdsContaContabil_ = std::make_unique<TCvClientDataSet>(u"cdsContaContabil"_s, this);
    GBDadosContabeis = new QGroupBox(u"Dados Contábeis"_s, PanelDados);
    GBDadosContabeis->setObjectName(u"GBDadosContabeis"_s);
    auto* fc = new QFormLayout(GBDadosContabeis);
    // Returns the new edit so that it can be kept in its member. The group box must exist before
    // the first call, as it is the parent of the edits.
    const auto conta = [this, fc](const QString& nome, const QString& legenda) {
        auto* e = new TCvEditChar(GBDadosContabeis);
        e->setObjectName(nome);
        fc->addRow(legenda, e);
        return e;
    };
    ECContaContabil = conta(u"ECContaContabil"_s, u"Conta Contábil"_s);
    ECContaDuplDescontadas = conta(u"ECContaDuplDescontadas"_s, u"Conta Dupl. Descontadas"_s);
    ECContaDespDuplDescontadas = conta(u"ECContaDespDuplDescontadas"_s, u"Conta Desp.Dupl.Descontadas"_s);
    campos_->addRow(GBDadosContabeis);
    // only the account of the bank account itself refuses synthetic accounts
    ECContaContabil->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ValidaContaContabil(ECContaContabil, true) && lValido; });
    ECContaDuplDescontadas->SetOnValida([this](QObject*, bool& lValido) {
        lValido = ValidaContaContabil(ECContaDuplDescontadas, false) && lValido;
    });
    ECContaDespDuplDescontadas->SetOnValida([this](QObject*, bool& lValido) {
        lValido = ValidaContaContabil(ECContaDespDuplDescontadas, false) && lValido;
    });

    // the number is unique per agency and company
    const auto valida = [this](QObject*, bool& lValido) { lValido = ContaValida() && lValido; };
    // Hung on both controls, since a change of either the agency or the number can produce a pair
    // that is already taken.
    DbLCBAgencia->SetOnValida(valida);
    DbECContaCorrente->SetOnValida(valida);
    connect(DbCBGeraCodigoLoteRemessa, &QAbstractButton::clicked, this, [this] { AplicaLoteRemessa(); });

    ToolBar->SetCampoChave(DbECContaCorrente);
    // FK_EMPRESAS is the parameter that PreparaParametros sets to the current company.
    Parametros = {u"PK"_s, u"FK_EMPRESAS"_s};
    // Each entry is a field name and its caption, parted by a bar and closed by a semicolon.
    ToolBar->CamposPesquisa =
        u"ContaCorrente|Conta Corrente;CodigoAgencia|Código da Agência;NomeAgencia|Nome "
        u"Agência;CodigoBanco|Código do Banco;NomeBanco|Nome Banco;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->Generator = u"G_CONTACORRENTE"_s;
    // the list of the company's accounts: which bank, agency and number, in words
    // clang-format off
    Grid->SetColunas(std::vector<TColunaDbGrid>{
        {u"CODIGOBANCO"_s,        u"Banco"_s,             0, true},
        {u"NOMEBANCO"_s,          u"Nome Banco"_s,        0, true},
        {u"CODIGOAGENCIA"_s,      u"Agência"_s,           0, true},
        {u"NOMEAGENCIA"_s,        u"Nome Agência"_s,      0, true},
        {u"CONTACORRENTE"_s,      u"Nº Conta"_s,          0, true},
        {u"DIGITOVERIFICADOR"_s,  u"DV"_s,                0, true},
        {u"DESCRICAOTIPOCONTA"_s, u"Tipo Conta"_s,        0, true},
        {u"QTDEDIASCREDITO"_s,    u"Qtde Dias Crédito"_s, 0, true},
        {u"ATIVO"_s,              u"Ativo"_s,             0, true}});
    // clang-format on
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The defaults below are for a new row; if the click did not lead to an insert, the
        // current account must stay untouched.
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
        cds()->FieldByName(u"FK_TIPOCONTA")->SetAsInteger(1);
        // The grid shows DESCRICAOTIPOCONTA, a field apart from the key, so the description of
        // kind 1 is brought along here. If the list is closed or has no such row, the key is set
        // without a description.
        if (DMLumetra && DMLumetra->cdsTipoContaBancaria->Active() &&
            DMLumetra->cdsTipoContaBancaria->Locate(u"PK"_s, 1))
            cds()
                ->FieldByName(u"DESCRICAOTIPOCONTA")
                ->SetAsString(DMLumetra->cdsTipoContaBancaria->FieldByName(u"DESCRICAO")->AsString());
        cds()->FieldByName(u"FK_TIPOCHAVEPIX")->SetAsInteger(1);
        cds()->FieldByName(u"ATIVO")->SetAsString(u"S"_s);
        cds()->FieldByName(u"GERACODIGOLOTEREMESSA")->SetAsString(u"N"_s);
        // Both calls read the fields set above, so they come last. With type 1 and "N" they lock
        // the PIX key and the last batch number, and set the latter to 0.
        AplicaTipoChavePix();
        AplicaLoteRemessa();
    };
    // Enabled states are left over from the row edited before, so they are worked out again when
    // the mode changes.
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        AplicaTipoChavePix();
        AplicaLoteRemessa();
    };
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        // the toolbar asks about a wallet row still being typed first
        if (!cds()->EmEdicao() || TBarDCarteiras->Estado == 1 || TBarDCarteiras->Estado == 2) return;
        // The field was judged when it was left, but the account's bank data and the wallets also
        // count in this check and may have changed since. This is the last point at which the save
        // can be stopped with a reason.
        if (const QString m = MotivoIdentificacaoEmpresa(DbECIdentificacaoEmpresa->text()); !m.isEmpty()) {
            MensagemComponente(m, 1, 2);
            DbECIdentificacaoEmpresa->SetFocus();
            // Showing the message alone would not hold back the save; this call on the button
            // does.
            b->InterrompeProcesso();
        }
    };
    // OnBeforePost is a hook of TBtnGrava, so the button has to be cast first. With a button of
    // another class the accounting accounts would not be written.
    if (auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava))
        grava->OnBeforePost = [this](TCustomButton*) {
            // Without accounting the group is hidden, and the texts of edits the user cannot see
            // must not be stored.
            if (!integraContabil_) return;
            // One key serves the three writes, so the accounting accounts all point to the row
            // about to be posted.
            const int pk = cds()->PegaPk();
            GravaContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoContaBancaria, u"FK_CONTACORRENTE"_s,
                                pk, ECContaContabil->text());
            GravaContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoDuplDescontadas,
                                u"FK_CONTACORRENTE"_s, pk, ECContaDuplDescontadas->text());
            GravaContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoDespDuplDescontadas,
                                u"FK_CONTACORRENTE"_s, pk, ECContaDespDuplDescontadas->text());
        };
    // A null field means that the row as a whole changed, for instance by moving to another
    // account. Changes of a single field are passed over: reading the edits again at each of them
    // would replace accounting accounts typed but not yet written.
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (!f) MostraBancoEContas();
    });
    LigaImprimeLista(ToolBar, this, u"AbreSelRelatorioContaCorrente"_s);
    resize(700, 900);
}

// The details are released from the master's fields while the master still exists. Members are
// destroyed before the base class part, so this body is the place where both sides are sure to be
// alive.
TCadContaCorrente::~TCadContaCorrente() {
    cdsCarteiras_->SetDataSetField(nullptr);
    cdsContaContabil_->SetDataSetField(nullptr);
}

// The base class runs first and the company is filled in afterwards, so the value set here is the
// one that stands.
void TCadContaCorrente::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    TParams& p = cds()->Params();
    // Names are compared without regard to case, and the loop does not stop at the first match, so
    // a parameter listed twice is filled in both places.
    for (int i = 0; i < p.Count(); ++i)
        if (p[i].Name().compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0)
            p[i].SetAsInteger(EmpresaAtual());
    // The list of kinds is opened before it is handed to the lookup. The insert defaults and the
    // description handler use the same dataset and skip their work while it is closed.
    if (DMLumetra) {
        DMLumetra->cdsTipoContaBancaria->Abre();
        DbLCBTipoConta->SetCDSExplicito(DMLumetra->cdsTipoContaBancaria);
    }
}

// The details are bound before the last call, because MostraBancoEContas reads the accounting
// dataset. The two names have to match the ones the master uses for its nested data.
void TCadContaCorrente::AposAbrir() {
    LigaDetalhe(*cdsCarteiras_, *cds(), u"QCarteiras");
    LigaDetalhe(*cdsContaContabil_, *cds(), u"QContaContabil");
    MostraBancoEContas();
}

// The setting is read again at each showing, and the group is shown or hidden before the base
// class handles the event. Until the first showing the flag is false, so a form that was never
// shown writes no accounting accounts.
void TCadContaCorrente::showEvent(QShowEvent* e) {
    integraContabil_ = IntegraComContabilidade();
    GBDadosContabeis->setVisible(integraContabil_);
    TCadastroBase::showEvent(e);
}

// Refreshes the unbound edits from the current row. It is called when the data is opened, when the
// row changes and when the agency is displayed, and it writes nothing to the datasets.
void TCadContaCorrente::MostraBancoEContas() {
    if (!cds()->Active() || cds()->IsEmpty()) {
        EdBanco->clear();
        return;
    }
    const QString codigo = cds()->FieldByName(u"CODIGOBANCO")->AsString();
    // A code 1 with the name "Banco X" is shown as "1 - Banco X"; an account without a bank code
    // shows nothing, so the dash does not stand alone.
    EdBanco->setText(codigo.isEmpty() ? QString()
                                      : codigo + u" - "_s + cds()->FieldByName(u"NOMEBANCO")->AsString());
    ECContaContabil->setText(LeContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoContaBancaria));
    ECContaDuplDescontadas->setText(
        LeContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoDuplDescontadas));
    ECContaDespDuplDescontadas->setText(
        LeContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoDespDuplDescontadas));
}

// Looks in the database for another account with the same agency, company and number. It reports
// the duplicate itself, so callers have just the result to pass on. The check digit takes no part:
// the same number with another digit is refused too.
bool TCadContaCorrente::ContaValida() {
    if (!cds()->EmEdicao()) return true;
    const QString numero = DbECContaCorrente->text();
    const int agencia = cds()->FieldByName(u"FK_AGENCIAS")->AsInteger();
    // With the number or the agency still missing there is no pair to compare. Both controls are
    // marked as mandatory, and that mark is what deals with the gap.
    if (numero.trimmed().isEmpty() || agencia == 0) return true;
    // the number is free text: it travels bound, and a number without digits is tested as well
    const QString condicao = u"PK <> %1 and FK_Agencias = %2 and FK_Empresas= %3"_s.arg(cds()->PegaPk())
                                 .arg(agencia)
                                 .arg(EmpresaAtual());
    if (ExisteRegistro(u"ContaCorrente"_s, u"ContaCorrente"_s, numero, condicao, QString(), nullptr, true)) {
        MensagemComponente(u"Conta já existe, verifique os códigos da Conta e Agência"_s, 1, 2);
        return false;
    }
    return true;
}

// Returns the first reason found, in the order length, digits, bank rules. An empty identification
// passes the first two tests and still goes on to the wallets, so it can be refused there.
QString TCadContaCorrente::MotivoIdentificacaoEmpresa(const QString& Identificacao) {
    const QString t = Identificacao.trimmed();
    // The edit accepts 20 characters, so this limit can really be exceeded: "123456789" is refused
    // with the message that it has 9, while "12345678" goes on to the next test.
    if (t.size() > 8)
        return u"A Identificação Empresa tem no máximo 8 dígitos: \"%1\" tem %2."_s.arg(t).arg(t.size());
    // isDigit also accepts the digits of other scripts, such as the Arabic-Indic ones from U+0660.
    // The limit of 128 leaves 0 to 9.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() >= 128)
            return u"A Identificação Empresa deve ter somente dígitos: é o convênio ou código do beneficiário "
                   "no banco."_s;
    // the boleto side, when the program has it, judges the bank data as its composition will
    if (!AberturaRegistrada(u"ConfereCobrancaConta"_s)) return {};
    // A wallet row in edit would be disturbed by walking through the records, so the bank rules
    // are not applied at that moment. An account without wallets has nothing to compose.
    if (!cdsCarteiras_->Active() || cdsCarteiras_->EmEdicao() || cdsCarteiras_->IsEmpty()) return {};
    const auto texto = [this](const char16_t* campo) { return cds()->FieldByName(campo)->AsString().trimmed(); };
    QString motivo;
    cdsCarteiras_->PercorreRegistros(true, [&](bool& para) {
        // The arguments are matched by position, so their order must agree with the registered
        // function. The identification is passed as t, the text being judged, because the field
        // may not hold it yet. A result without text counts as no objection.
        motivo = ExecutaAbertura(u"ConfereCobrancaConta"_s, this,
                                 {cds()->FieldByName(u"CODIGOBANCO")->AsInteger(), texto(u"CODIGOAGENCIA"),
                                  QString(), texto(u"CONTACORRENTE"), texto(u"DIGITOVERIFICADOR"),
                                  cdsCarteiras_->FieldByName(u"CODIGO")->AsString().trimmed(), t,
                                  cdsCarteiras_->FieldByName(u"MODALIDADE")->AsString().trimmed()})
                     .toString();
        // The walk ends at the first wallet with an objection, so the user sees one reason at a
        // time.
        para = !motivo.isEmpty();
    });
    return motivo;
}

// Type 1 stands for an account without a PIX key. Changing from another type to 1 deletes the key
// from the row, and changing back unlocks an empty edit. Outside editing it must return at once,
// as the row cannot be written then.
void TCadContaCorrente::AplicaTipoChavePix() {
    if (!cds()->EmEdicao()) return;
    const bool semChave = cds()->FieldByName(u"FK_TIPOCHAVEPIX")->AsInteger() == 1;
    DbECChavePix->setEnabled(!semChave);
    // The test for null avoids changing the field when there is nothing to remove.
    if (semChave && !cds()->FieldByName(u"CHAVEPIX")->IsNull()) cds()->FieldByName(u"CHAVEPIX")->Clear();
}

void TCadContaCorrente::AplicaLoteRemessa() {
    if (!cds()->EmEdicao()) return;
    const bool gera = Marcado(*cds(), u"GERACODIGOLOTEREMESSA");
    DbENUltimoCodigoLoteRemessa->setEnabled(gera);
    // The old number is not kept: with 57 as the last batch, taking the mark away stores 0, and
    // setting it again enables the edit with 0 in it.
    if (!gera) cds()->FieldByName(u"ULTIMOCODIGOLOTEREMESSA")->SetAsInteger(0);
}

// Follows the same pattern as AplicaLoteRemessa, but on the wallet row, which has an edit state of
// its own. The dataset is tested for being open first, since a wallet event may come before the
// details are bound.
void TCadContaCorrente::AplicaGeraNumeroBoleto() {
    if (!cdsCarteiras_->Active() || !cdsCarteiras_->EmEdicao()) return;
    const bool gera = Marcado(*cdsCarteiras_, u"GERANUMEROBOLETO");
    DbECNumeroUltimoBoleto->setEnabled(gera);
    // The start of the sequence is a text field, hence "0" as text. SEQUENCIAATUALBOLETO is left
    // as it is.
    if (!gera) cdsCarteiras_->FieldByName(u"NUMEROULTIMOBOLETO")->SetAsString(u"0"_s);
}

// Serves both folder buttons, told apart by the field name. The buttons stay enabled while
// browsing, so the test for editing is what keeps a click from writing then.
void TCadContaCorrente::EscolhePasta(const QString& Campo) {
    if (!cds()->EmEdicao()) return;
    QString pasta;
    SelecionaDiretorio(cds()->FieldByName(Campo)->AsString(), pasta);
    // An empty answer leaves the folder that was stored, so closing the dialog without a choice
    // does not erase it.
    if (!pasta.isEmpty()) cds()->FieldByName(Campo)->SetAsString(pasta);
}

// The form is created here but not deleted here: it is handed to AbreCadastro together with the
// key, and the result of that call is returned unchanged.
int AbreCadContaCorrente(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadContaCorrente(Owner), Pk);
}
