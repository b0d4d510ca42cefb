/*
 * Runs a collection return from the choice of account to the committed rows. Choosing an account
 * fills in the layout and folder, and Confirma validates the controls, calls Executa and closes
 * the datasets whatever the outcome. Executa loads the layout and the boletos, feeds the file's
 * details one by one to a TProcessamentoRetornoCNAB, prints the rejections and has Grava put the
 * result into the target datasets, which are then sent in a single transaction. The lookups'
 * current rows and the open datasets are the state these steps share, so the steps depend on their
 * order. Errors raised on the way end in Confirma, which shows them.
 */
#include "banking/FRetornoCNAB.h"

#include "banking/LibBoletos.h"
#include "client/LibFuncoesSeguranca.h"
#include "collection/LancamentosRetornoCNAB.h"
#include "collection/RegrasRetornoCNAB.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAberturas.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFormatoExibicao.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace {

// Without an Ambiente the company key is 0, and the queries receive that as their FK_EMPRESAS
// parameter.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// Null reads as 0, so callers test a missing key and a zero key in the same way, as ContaEscolhida
// does with the bank's layout.
int Inteiro(const TField* f) {
    return f->IsNull() ? 0 : f->AsInteger();
}

// Looks the field up by name on each call; the long boleto loops in Executa hold TField pointers
// instead.
int Inteiro(TClientDataSet& ds, const QString& campo) {
    return Inteiro(ds.FieldByName(campo));
}

QString Texto(TClientDataSet& ds, const QString& campo) {
    return ds.FieldByName(campo)->AsString();
}

// Null becomes DataVazia, the empty date that later comparisons test against, instead of whatever
// a null field would convert to.
TDateTime DataDe(const TField* f) {
    return f->IsNull() ? DataVazia : f->AsDateTime();
}

} // namespace

// A ContaCorrente of 0 means no account was preset. Any other value preselects the account, puts
// the focus on the file and makes the form close after one run.
TRetornoCNAB::TRetornoCNAB(QWidget* Owner, const QString& IDLctoBanco, int ContaCorrente)
    : QDialog(Owner), idLctoBanco_(IDLctoBanco), contaInicial_(ContaCorrente) {
    setObjectName(u"RetornoCNAB"_s);
    setWindowTitle(u"Retorno Arquivo CNAB"_s);
    // The layout is read through its own module's connection. The other seven datasets share
    // conexao_, among them the five that Executa later sends in one transaction, so a new target
    // dataset belongs on conexao_ too.
    conexao_ = ConexaoModulo(u"DmCadBoletos"_s);
    conexaoConfig_ = ConexaoModulo(u"DMConfigArquivosCNAB"_s);
    const auto cds = [this](const QString& nome, TCvSharedConnection* c, const QString& provider) {
        auto d = std::make_unique<TCvClientDataSet>(nome, this);
        d->SetRemoteServer(c);
        d->SetProviderName(provider);
        return d;
    };
    cdsConfig_ = cds(u"cdsConfigRetornoCNAB"_s, conexaoConfig_.get(), u"dspConfigRetornoCNAB"_s);
    cdsRejeicoes_ = cds(u"cdsRejeicoesCNAB"_s, conexao_.get(), u"dspRejeicoesCNAB"_s);
    cdsBoletos_ = cds(u"cdsBoletosRetorno"_s, conexao_.get(), u"dspBoletosRetorno"_s);
    cdsBoletosFechados_ = cds(u"cdsBoletosFechadosRetorno"_s, conexao_.get(), u"dspBoletosFechadosRetorno"_s);
    cdsLote_ = cds(u"cdsLoteBoletos"_s, conexao_.get(), u"dspLoteBoletos"_s);
    cdsBaixa_ = cds(u"cdsCadBaixaTitulosReceber"_s, conexao_.get(), u"dspCadBaixaTitulosReceber"_s);
    cdsHistorico_ = cds(u"cdsHistoricoTitulo"_s, conexao_.get(), u"dspHistoricoTitulo"_s);
    cdsMovimento_ = cds(u"cdsMovtoContaCorrente"_s, conexao_.get(), u"dspMovtoContaCorrente"_s);

    auto* f = new QFormLayout;
    // Lists the company's active accounts of type 1 that have at least one active row in
    // CARTEIRASCONTACORRENTE. The left joins keep accounts without an agency or bank.
    // DIRRETORNOCOBRANCA, FK_CONFIGURACAORETORNOCNAB and CODIGOBANCO are not display columns:
    // ContaEscolhida and Executa read them from the selected row, so they must stay in the select
    // list.
    DbLCBContaCorrente = NovoLookupBoleto(
        this, u"DbLCBContaCorrente"_s,
        u"Select C.PK, C.CONTACORRENTE, B.DESCRICAO as DESCRICAOBANCO, B.CODIGOBANCO, A.NOMEAGENCIA, "
        "A.CODIGOAGENCIA, C.DIRRETORNOCOBRANCA, B.FK_CONFIGURACAORETORNOCNAB From CONTACORRENTE C "
        "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
        "Where C.FK_EMPRESAS = :FK_EMPRESAS and C.ATIVO = 'S' and C.FK_TIPOCONTA = 1 and exists (select 1 "
        "from CARTEIRASCONTACORRENTE W where W.FK_CONTACORRENTE = C.PK and W.ATIVO = 'S') and ClausulaLookup"_s,
        u"C;A;B"_s, u"CONTACORRENTE"_s, u"DESCRICAOBANCO"_s, u"C.CONTACORRENTE;B.DESCRICAO;A.NOMEAGENCIA"_s,
        u"Conta;Banco;Agência"_s, true);
    DefineParametroSelecao(DbLCBContaCorrente, u"FK_EMPRESAS"_s, EmpresaAtual());
    auto* nomeConta = new QLineEdit(this);
    nomeConta->setReadOnly(true);
    DbLCBContaCorrente->SetEditAssociado(nomeConta);
    auto* conta = new QHBoxLayout;
    conta->addWidget(DbLCBContaCorrente);
    conta->addWidget(nomeConta, 1);
    f->addRow(u"Conta Corrente"_s, conta);

    DbLCBConfigRetornoCNAB = NovoLookupBoleto(
        this, u"DbLCBConfigRetornoCNAB"_s,
        u"Select R.PK, R.CODIGO, R.DESCRICAO From CONFIGURACAORETORNOCNAB R Where ClausulaLookup"_s, u"R"_s,
        u"CODIGO"_s, u"DESCRICAO"_s, u"R.CODIGO;R.DESCRICAO"_s, u"Código;Descrição"_s, true);
    auto* nomeLayout = new QLineEdit(this);
    nomeLayout->setReadOnly(true);
    DbLCBConfigRetornoCNAB->SetEditAssociado(nomeLayout);
    // the layout editor belongs to the master data: called by its opener's name
    if (AberturaRegistrada(u"AbreCadConfigArqRetornoCNAB"_s)) {
        DbLCBConfigRetornoCNAB->SetBotaoAdicional(true);
        // The editor receives the chosen layout's key, or 0 when none is chosen, and the key it
        // returns goes back to the lookup through iPkRetorno.
        DbLCBConfigRetornoCNAB->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
            iPkRetorno =
                ExecutaAbertura(u"AbreCadConfigArqRetornoCNAB"_s, this, {Chave(DbLCBConfigRetornoCNAB)})
                    .toInt();
        };
    }
    auto* layout = new QHBoxLayout;
    layout->addWidget(DbLCBConfigRetornoCNAB);
    layout->addWidget(nomeLayout, 1);
    f->addRow(u"Configuração"_s, layout);

    EdArquivo = new QLineEdit(this);
    EdArquivo->setObjectName(u"EdArquivo"_s);
    // Lets eventFilter open the file dialog from the keyboard while the edit has the focus.
    EdArquivo->installEventFilter(this);
    BtnArquivo = new QPushButton(u"..."_s, this);
    BtnArquivo->setObjectName(u"BtnArquivo"_s);
    // Tab passes over the button and a click on it leaves the focus in the edit; the keyboard way
    // to the dialog is the shortcut in eventFilter.
    BtnArquivo->setFocusPolicy(Qt::NoFocus);
    auto* arquivo = new QHBoxLayout;
    arquivo->addWidget(EdArquivo, 1);
    arquivo->addWidget(BtnArquivo);
    f->addRow(u"Arquivo"_s, arquivo);

    CkSomenteRejeicoes = new QCheckBox(u"Somente Relatórios de Rejeições"_s, this);
    CkSomenteRejeicoes->setObjectName(u"CkSomenteRejeicoes"_s);
    f->addRow(QString(), CkSomenteRejeicoes);

    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(u"Progresso"_s);
    // Stays hidden until Executa starts on the details; Confirma hides it again after the run.
    Progresso->setVisible(false);

    auto* corpo = new QVBoxLayout(this);
    corpo->addLayout(f);
    corpo->addStretch();
    corpo->addLayout(botoes);
    corpo->addWidget(Progresso);

    connect(BtnArquivo, &QPushButton::clicked, this, [this] { EscolheArquivo(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { reject(); });
    DbLCBContaCorrente->SetOnValida([this](QObject*, bool&) { ContaEscolhida(); });

    // Comes last because ContaEscolhida writes to the layout lookup and to EdArquivo, which must
    // exist by now. The explicit call is harmless if assigning the key has already triggered the
    // validation: the second call sees the same account and returns.
    if (contaInicial_ != 0) {
        DbLCBContaCorrente->AtribuiChave(contaInicial_);
        ContaEscolhida();
    }
    resize(640, 240);
}

TRetornoCNAB::~TRetornoCNAB() = default;

void TRetornoCNAB::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // With the account already given, the file is the next thing to choose, so typing starts
    // there.
    if (contaInicial_ != 0) EdArquivo->setFocus();
}

bool TRetornoCNAB::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == EdArquivo && Evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Evento);
        // Either modifier is enough: Alt+Down and Ctrl+Down both open the dialog. Returning true
        // consumes the key, so the edit does not handle it as well.
        if (k->key() == Qt::Key_Down && (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            EscolheArquivo();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

int TRetornoCNAB::Chave(TCvDbLookupComboBox* l) const {
    TClientDataSet* ds = l->DataSetLookup();
    // The text is tested first, because a cleared lookup may still have a row in its dataset. A
    // result of 0 means nothing is chosen; otherwise the key is that of the dataset's current row,
    // the same row from which Executa takes the account number and bank code.
    if (l->GetAsTextSemLiterais().trimmed().isEmpty() || !ds || !ds->Active() || ds->IsEmpty()) return 0;
    return ds->FieldByName(u"PK"_s)->AsInteger();
}

void TRetornoCNAB::ContaEscolhida() {
    const int conta = Chave(DbLCBContaCorrente);
    // Leaving the field with the same account must not overwrite a file name the user has already
    // entered. The initial -1 matches no chosen account, so the first choice goes through.
    // Clearing the field is recorded as 0: going from 7 to 7 changes nothing, while 7, 0, 7 fills
    // in the layout and folder again.
    if (conta == contaAnterior_) return;
    contaAnterior_ = conta;
    if (conta == 0) return;
    TClientDataSet& c = *DbLCBContaCorrente->DataSetLookup();
    // the layout of the account's bank, none when its bank has none: another bank's layout would
    // read this bank's file at the wrong columns
    const int layout = Inteiro(c, u"FK_CONFIGURACAORETORNOCNAB"_s);
    if (layout != 0)
        DbLCBConfigRetornoCNAB->AtribuiChave(layout);
    else
        DbLCBConfigRetornoCNAB->AtribuiTexto(QString());
    // The folder comes from the account, then from the station's ini entry, then from the user's
    // documents folder. The final slash lets a file name be typed straight after it.
    QString pasta = Texto(c, u"DIRRETORNOCOBRANCA"_s).trimmed();
    if (pasta.isEmpty()) pasta = LeIniString(u"Client"_s, u"DirRetCNABCobr"_s, QString());
    if (pasta.isEmpty()) pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!pasta.isEmpty() && !pasta.endsWith(u'/')) pasta += u'/';
    EdArquivo->setText(pasta);
}

void TRetornoCNAB::EscolheArquivo() {
    const QFileInfo atual(EdArquivo->text());
    // A folder in the edit is where the dialog starts; for a file path it starts in the folder
    // holding it, so /ret/a.ret opens /ret.
    const QString inicio = atual.isDir() ? atual.filePath() : atual.path();
    const QString a = QFileDialog::getOpenFileName(this, QString(), inicio,
                                                   u"Arquivos de Retorno (*.TXT *.RET *.txt *.ret);;"
                                                   "Todos os Arquuivos (*)"_s);
    // A cancelled dialog returns an empty string, which leaves the current text as it was.
    if (!a.isEmpty()) EdArquivo->setText(a);
}

bool TRetornoCNAB::Valida() {
    if (!ValidaControles(this)) return false;
    // Both keys are needed further on: the layout key opens the configuration in LeLayout, and the
    // account key selects the boletos and is stored with the result.
    if (Chave(DbLCBContaCorrente) == 0 || Chave(DbLCBConfigRetornoCNAB) == 0) return false;
    const QFileInfo f(EdArquivo->text().trimmed());
    // ContaEscolhida fills in a folder only, so confirming without choosing a file is caught here
    // by isFile.
    if (EdArquivo->text().trimmed().isEmpty() || !f.exists() || !f.isFile()) {
        Mensagem(u"Arquivo não localizado."_s, 1);
        EdArquivo->setFocus();
        return false;
    }
    return true;
}

TLayoutRetornoCNAB TRetornoCNAB::LeLayout() {
    cdsConfig_->AbreComParametros({{u"PK"_s, Chave(DbLCBConfigRetornoCNAB)}});
    TClientDataSet& c = *cdsConfig_;
    if (c.IsEmpty()) throw Exception(u"Configuração de retorno não localizada."_s);
    // Builds the field names from a prefix: DOCUMENTOPARCELA reads DOCUMENTOPARCELALINHA,
    // DOCUMENTOPARCELACOLUNA and DOCUMENTOPARCELATAMANHO. With comTamanho false the size field is
    // not looked up and Tamanho keeps its default, as for the occurrence code and the two dates.
    // Null positions come out as 0.
    const auto pos = [&c](const QString& nome, bool comTamanho = true) {
        TPosicaoRetornoCNAB p;
        p.Linha = Inteiro(c, nome + u"LINHA"_s);
        p.Coluna = Inteiro(c, nome + u"COLUNA"_s);
        if (comTamanho) p.Tamanho = Inteiro(c, nome + u"TAMANHO"_s);
        return p;
    };
    TLayoutRetornoCNAB l;
    l.MascaraData = Texto(c, u"MASCARADATA"_s).trimmed();
    l.IdentificadorColuna = Inteiro(c, u"IDENTIFICADORCOLUNA"_s);
    // The record identifiers and the differentiators below are taken untrimmed, unlike the date
    // mask, so blanks stored in them remain part of the value.
    l.IdentificadorHeader = Texto(c, u"IDENTIFICADORHEADERVALOR"_s);
    l.IdentificadorDetail = Texto(c, u"IDENTIFICADORDETAILVALOR"_s);
    l.IdentificadorTrailer = Texto(c, u"IDENTIFICADORTRAILERVALOR"_s);
    l.DiferenciadorColuna = Inteiro(c, u"DIFERENCIADORDETAILCOLUNA"_s);
    l.Diferenciador1 = Texto(c, u"DIFERENCIADORDETAIL1VALOR"_s);
    l.Diferenciador2 = Texto(c, u"DIFERENCIADORDETAIL2VALOR"_s);
    l.ContaCorrenteColuna = Inteiro(c, u"CONTACORRENTECOLUNA"_s);
    l.ContaCorrenteTamanho = Inteiro(c, u"CONTACORRENTETAMANHO"_s);
    l.Documento = pos(u"DOCUMENTOPARCELA"_s);
    l.NossoNumero = pos(u"NUMERODOCUMENTO"_s);
    l.Ocorrencia = pos(u"CODIGOOCORRENCIA"_s, false);
    l.DataOcorrencia = pos(u"DATAOCORRENCIA"_s, false);
    l.DataCredito = pos(u"DATACREDITO"_s, false);
    l.ValorPago = pos(u"VALORPAGO"_s);
    l.Abatimento = pos(u"VALORABATIMENTO"_s);
    l.Desconto = pos(u"VALORDESCONTO"_s);
    l.Juros = pos(u"VALORJUROS"_s);
    l.Mora = pos(u"VALORMORA"_s);
    l.Tarifa = pos(u"TARIFACOBRANCA"_s);
    l.CodigoErroLinha = Inteiro(c, u"CODIGOERROLINHA"_s);
    l.CodigoErroTamanho = Inteiro(c, u"CODIGOERROTAMANHO"_s);
    l.BaixaPorDocumento = Texto(c, u"BAIXAPORDOCUMENTOPARCELA"_s).trimmed() == u"S"_s;
    TClientDataSet ocorrencias;
    // The occurrences and error columns are nested datasets inside the configuration row. Each
    // local dataset is attached to its field, read through, and detached before cdsConfig_ closes
    // underneath it.
    ocorrencias.SetDataSetField(c.FieldByName(u"QOcorrenciasRetorno"_s));
    // The codes are used as map keys just as stored; if a code is repeated, the last row read
    // decides its type.
    for (ocorrencias.First(); !ocorrencias.Eof(); ocorrencias.Next())
        l.Ocorrencias[Texto(ocorrencias, u"CODIGO"_s)] =
            Inteiro(ocorrencias, u"FK_TIPOOCORRENCIARETORNOCNAB"_s);
    ocorrencias.SetDataSetField(nullptr);
    TClientDataSet erros;
    erros.SetDataSetField(c.FieldByName(u"QErrosRetorno"_s));
    for (erros.First(); !erros.Eof(); erros.Next())
        l.ColunasErro.push_back(Inteiro(erros, u"COLUNA"_s));
    erros.SetDataSetField(nullptr);
    // Puts the error columns in ascending order, whatever order the server returned them in.
    std::sort(l.ColunasErro.begin(), l.ColunasErro.end());
    cdsConfig_->Close();
    return l;
}

bool TRetornoCNAB::ArquivoJaProcessado(const QString& resumo, const QString& resumoBytes, int& repeticao) {
    // a batch stored before the digest was taken of the records keeps the digest of the bytes
    const auto consulta = [&](const QString& colunas, const QString& ordem) {
        auto ds = CriaConsultaGenerica(u"Select %1 From LOTEBOLETOS L Where L.FK_EMPRESAS = :FK_EMPRESAS and "
                                       "L.ENVIORETORNO = 'R' and L.RESUMOARQUIVO in (:RESUMOARQUIVO, :RESUMOBYTES)%2"_s
                                           .arg(colunas, ordem),
                                       {{u"FK_EMPRESAS"_s, EmpresaAtual()},
                                        {u"RESUMOARQUIVO"_s, resumo},
                                        {u"RESUMOBYTES"_s, resumoBytes}});
        ds->Open();
        return ds;
    };
    repeticao = 0;
    auto ultimo = consulta(u"first 1 L.CODIGO, L.DATAPROCESSAMENTO"_s, u" Order by L.PK desc"_s);
    // An unknown file goes ahead without a question, with repeticao left at 0.
    if (ultimo->IsEmpty()) return false;
    // The how-many-th application of the file this run is: another station applying the file
    // meanwhile counts the same, and the database keeps only the first of the two.
    repeticao = Inteiro(*consulta(u"max(coalesce(L.REPETICAOARQUIVO, 0)) + 1 as REPETICAO"_s, QString()),
                        u"REPETICAO"_s);
    const QString quando =
        ToQDate(ultimo->FieldByName(u"DATAPROCESSAMENTO"_s)->AsDateTime()).toString(u"dd/MM/yyyy"_s);
    const QString lote = Texto(*ultimo, u"CODIGO"_s);
    // Any answer other than Yes, including one from closing the message, declines, and Executa
    // then stops before reading boletos or writing anything.
    return Mensagem(
               u"Arquivo de retorno já processado em %1 (lote %2). Processar novamente?"_s.arg(quando, lote),
               3) != mrYes;
}

bool TRetornoCNAB::Confirma() {
    if (!Valida()) return false;
    BtnConfirma->setEnabled(false);
    bool ok = false;
    // Exceptions from the steps below, such as a missing layout or a reconciled period, are shown
    // here and count as a failed run, so the cleanup that follows still takes place.
    try {
        ok = Executa();
    } catch (const std::exception& e) {
        MostraErroBoleto(e);
        ok = false;
    }
    // Closing them after success, refusal or error makes the next run on this form open its data
    // anew, with no rows left over from this one. LeLayout and the closed-boleto step may have
    // closed theirs already.
    for (TCvClientDataSet* d : {cdsConfig_.get(), cdsRejeicoes_.get(), cdsBoletos_.get(), cdsBoletosFechados_.get(), cdsLote_.get(),
                                cdsBaixa_.get(), cdsHistorico_.get(), cdsMovimento_.get()})
        d->Close();
    Progresso->setVisible(false);
    BtnConfirma->setEnabled(true);
    executou_ = true;
    // A form opened for a given account serves one run and closes even when that run failed.
    // Without a preset account it stays open for further files. A failed Valida returns earlier,
    // so the user can correct the input.
    if (contaInicial_ != 0) Fecha();
    return ok;
}

void TRetornoCNAB::Fecha() {
    // Confirma is public and can run without the dialog being shown; then there is nothing to
    // close.
    if (isVisible()) accept();
}

bool TRetornoCNAB::Executa() {
    const QString nome = EdArquivo->text().trimmed();
    // Saved before the file is opened, so the folder is remembered even if the run fails or is
    // declined.
    Ambiente->GravaIniClient(u"DirRetCNABCobr"_s, QFileInfo(nome).absolutePath() + u'/');
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(u"Arquivo não localizado."_s);
    QByteArray conteudo = f.readAll();
    TArquivoRetornoCNAB arquivo(conteudo);
    // the file's records, not its bytes: a copy with other line ends is the same return
    const QString resumo = arquivo.Resumo();
    // A report-only run writes nothing, so it skips the question about repeated files and can read
    // the same file any number of times.
    const bool somenteRejeicoes = CkSomenteRejeicoes->isChecked();
    // the same file applied twice would protest, send to the notary and charge fees twice
    int repeticao = 0;
    if (!somenteRejeicoes &&
        ArquivoJaProcessado(
            resumo, TArquivoRetornoCNAB::ResumoDosBytes(conteudo),
            repeticao))
        return false;
    // the lines hold the file from here: its bytes (40 MB in a return of 100,000 details) are not
    // kept while the boletos are read and the settlement is written
    conteudo = QByteArray();

    const int conta = Chave(DbLCBContaCorrente);
    const QString numeroConta = Texto(*DbLCBContaCorrente->DataSetLookup(), u"CONTACORRENTE"_s);
    const int codigoBanco = Inteiro(*DbLCBContaCorrente->DataSetLookup(), u"CODIGOBANCO"_s);
    TLayoutRetornoCNAB layout = LeLayout();
    // Which occurrences carry reasons depends on the bank's code, not on the stored layout, so it
    // is added after LeLayout.
    layout.OcorrenciasComMotivos = OcorrenciasComMotivosRetorno(codigoBanco);
    // Holds the bank's rejection descriptions, which ImprimeRejeicoes reads after the details are
    // processed.
    cdsRejeicoes_->AbreComParametros({{u"iCodigoBanco"_s, codigoBanco}});
    // This dataset must stay open until the transaction: the boletos are copied from it into
    // memory here, and Grava later hands the same dataset over to receive the changes.
    cdsBoletos_->AbreComParametros({{u"iFk_Empresas"_s, EmpresaAtual()}, {u"iFK_ContaCorrente"_s, conta}});

    std::vector<TBoletoRetorno> boletos;
    boletos.reserve(cdsBoletos_->RecordCount());
    std::unordered_set<int> carregados; // a boleto settled in part comes with the open ones
    {
        TClientDataSet& b = *cdsBoletos_;
        TClientDataSet parcelas;
        // The instalments are nested in the boleto row, so this cursor shows those of the row b
        // stands on. It is detached after the loop, before it goes out of scope.
        parcelas.SetDataSetField(b.FieldByName(u"QParcelasBoleto"_s));
        // Fields are looked up once, ahead of the loop, because a search by name for each column
        // of each boleto would add up over a large portfolio.
        TField* pk = b.FieldByName(u"PK"_s);
        TField* numero = b.FieldByName(u"NOSSONUMERO"_s);
        TField* documento = b.FieldByName(u"NUMERODOCUMENTO"_s);
        TField* emissao = b.FieldByName(u"EMISSAO"_s);
        TField* valor = b.FieldByName(u"VALOR"_s);
        TField* status = b.FieldByName(u"FK_STATUS"_s);
        TField* digito = b.FieldByName(u"DIGITOVERIFICADOR"_s);
        TField* vencimento = b.FieldByName(u"VENCIMENTO"_s);
        TField* abatimento = b.FieldByName(u"VALORABATIMENTO"_s);
        TField* percMulta = b.FieldByName(u"PERCMULTA"_s);
        TField* percMora = b.FieldByName(u"PERCMORA"_s);
        TField* dataMulta = b.FieldByName(u"DATAMULTA"_s);
        TField* dataMora = b.FieldByName(u"DATAMORA"_s);
        TField* nominal = b.FieldByName(u"VALORNOMINAL"_s);
        TField* desconto = b.FieldByName(u"VALORDESCONTOCONCEDIDO"_s);
        TField* juros = b.FieldByName(u"VALORJUROSRECEBIDO"_s);
        TField* mora = b.FieldByName(u"VALORMORARECEBIDO"_s);
        TField* despesa = b.FieldByName(u"VALORDESPESACOBRANCA"_s);
        TField* parcela = parcelas.FieldByName(u"FK_PARCPAGARRECEBER"_s);
        TField* entidade = parcelas.FieldByName(u"FK_ENTIDADES"_s);
        TField* emAberto = parcelas.FieldByName(u"VALOREMABERTOPARCELA"_s);
        TField* total = parcelas.FieldByName(u"VALORTOTAL"_s);
        TField* statusParcela = parcelas.FieldByName(u"FK_STATUSPARCELA"_s);
        TField* documentoParcela = parcelas.FieldByName(u"DOCUMENTOPARCELA"_s);
        TField* ultimaBaixa = parcelas.FieldByName(u"DATAULTIMABAIXA"_s);
        for (b.First(); !b.Eof(); b.Next()) {
            TBoletoRetorno x;
            x.Pk = pk->AsInteger();
            x.NossoNumero = numero->AsString();
            x.NumeroDocumento = documento->AsString();
            x.Emissao = emissao->IsNull() ? DataVazia : emissao->AsDateTime();
            x.Valor = valor->AsCurrency();
            // A boleto without a stored status is taken as status 1.
            x.Status = status->IsNull() ? 1 : status->AsInteger();
            x.Digito = digito->AsString().trimmed();
            x.Vencimento = DataDe(vencimento);
            x.Abatimento = abatimento->AsCurrency();
            x.PercMulta = percMulta->AsCurrency();
            x.PercMora = percMora->AsCurrency();
            x.DataMulta = DataDe(dataMulta);
            x.DataMora = DataDe(dataMora);
            x.ValorNominal = nominal->AsCurrency();
            x.Desconto = desconto->AsCurrency();
            x.Juros = juros->AsCurrency();
            x.Mora = mora->AsCurrency();
            x.Despesa = despesa->AsCurrency();
            carregados.insert(x.Pk);
            // The values follow the member order of the instalment struct, so a change there must
            // be repeated here.
            for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
                x.Parcelas.push_back({Inteiro(parcela), Inteiro(entidade), emAberto->AsCurrency(),
                                      total->AsCurrency(), Inteiro(statusParcela),
                                      documentoParcela->AsString().trimmed(), DataDe(ultimaBaixa)});
            boletos.push_back(std::move(x));
        }
        parcelas.SetDataSetField(nullptr);
    }
    arquivo.VerificaEstrutura(layout, numeroConta);
    // The boletos are moved in, leaving the local vector spent. Closed ones can still be added
    // through Acrescenta, which has to happen before the first ProcessaDetalhe.
    TProcessamentoRetornoCNAB processamento(layout, std::move(boletos), somenteRejeicoes);
    // The boletos no longer open that a line can name: a line that names one of them is reported,
    // and moves no money. A line whose number names an open boleto is that boleto's whatever
    // closed ones carry it: when every line does (a return of the boletos sent), none is read.
    bool todasNomeiamAbertos = true;
    // A first pass over the details that only asks whether each names an open boleto. After the
    // first that does not, the flag stays false and the question is not asked again.
    arquivo.PercorreDetalhes(layout, [&](const TDetalheRetornoCNAB& d) {
        if (todasNomeiamAbertos) todasNomeiamAbertos = processamento.NomeiaAberto(d);
    });
    if (!todasNomeiamAbertos) {
        // The range of numbers found in the file limits how many closed boletos are read. If no
        // range can be formed, both bounds are sent empty.
        const std::optional<std::pair<QString, QString>> faixa = FaixaNossoNumerosRetorno(arquivo, layout);
        cdsBoletosFechados_->AbreComParametros({{u"iFk_Empresas"_s, EmpresaAtual()},
                                                {u"iFK_ContaCorrente"_s, conta},
                                                {u"sNumeroDe"_s, faixa ? faixa->first : QString()},
                                                {u"sNumeroAte"_s, faixa ? faixa->second : QString()}});
        std::vector<TBoletoRetorno> fechados;
        TClientDataSet& b = *cdsBoletosFechados_;
        TField* pk = b.FieldByName(u"PK"_s);
        TField* numero = b.FieldByName(u"NOSSONUMERO"_s);
        TField* documento = b.FieldByName(u"NUMERODOCUMENTO"_s);
        TField* emissao = b.FieldByName(u"EMISSAO"_s);
        TField* valor = b.FieldByName(u"VALOR"_s);
        TField* status = b.FieldByName(u"FK_STATUS"_s);
        TField* digito = b.FieldByName(u"DIGITOVERIFICADOR"_s);
        for (b.First(); !b.Eof(); b.Next()) {
            // A partly settled boleto can appear in both queries. Keeping the copy already loaded
            // preserves its instalments and amounts, which the closed copy lacks.
            if (carregados.contains(pk->AsInteger())) continue;
            TBoletoRetorno x;
            x.Pk = pk->AsInteger();
            x.Digito = digito->AsString().trimmed();
            x.NossoNumero = numero->AsString();
            x.NumeroDocumento = documento->AsString();
            x.Emissao = emissao->IsNull() ? DataVazia : emissao->AsDateTime();
            x.Valor = valor->AsCurrency();
            x.Status = status->AsInteger();
            fechados.push_back(std::move(x));
        }
        // Closed boletos are looked at but not changed: this dataset is absent from the
        // transaction below and can be released now.
        b.Close();
        processamento.Acrescenta(std::move(fechados));
    }

    Progresso->setRange(0, int(arquivo.Linhas().size()));
    Progresso->setValue(0);
    Progresso->setVisible(true);
    int indice = 0;
    while (auto d = arquivo.ProximoDetalhe(layout, indice)) {
        processamento.ProcessaDetalhe(*d);
        // The bar moves only when indice lands on a multiple of 500, so a file of 1,200 lines
        // repaints at most at 500 and 1,000; the call after the loop takes it to the end.
        if (indice % 500 == 0) Progresso->setValue(indice);
    }
    Progresso->setValue(int(arquivo.Linhas().size()));
    // every detail is read: the lines (twice the file's bytes) are not kept while it is written
    arquivo.Descarta();
    const TResultadoRetornoCNAB& r = processamento.Resultado();

    // The report comes before the reconciliation check and the writing, so the user gets the
    // rejections even when the run is refused afterwards.
    if (!r.Rejeicoes.empty()) {
        Mensagem(
            u"Foram encontradas rejeições no arquivo de retorno e um relatório contendo os erros será impresso"_s,
            2);
        ImprimeRejeicoes(r);
    }
    if (somenteRejeicoes) return true;
    // the movements carry the settlement's date as issue and the credit's as clearing: the earlier
    // one must lie after the concluded reconciliation
    if (r.TemLancamentos())
        VerificaConciliacao(r.DataBaixa > DataVazia ? std::min(r.DataBaixa, r.DataCompensacao())
                                                    : r.DataCompensacao());
    // Only fills the client datasets; the rows reach the database with the ApplyUpdatesTransacao
    // that follows.
    Grava(r, resumo, repeticao);
    // The batch, boletos, settlement, title history and account movements are committed together
    // or not at all. On false the form does not count the run as a settlement.
    if (!cdsLote_->ApplyUpdatesTransacao(
            {cdsBoletos_.get(), cdsBaixa_.get(), cdsHistorico_.get(), cdsMovimento_.get()}))
        return false;
    // Accumulates over the runs of one form, so a later file without settlements does not erase
    // the fact that an earlier one had them.
    liquidou_ = liquidou_ || r.TemBaixa;
    Mensagem(MensagemResumoRetorno(r), 2);
    return true;
}

// The run's movements are dated by its settlement and credit dates: a date within the account's concluded
// reconciliation would change a balance the clerk closed, and the whole run is refused before
// anything is written.
void TRetornoCNAB::VerificaConciliacao(TDateTime data) {
    // Reads the date from the database at this moment, since the lookup row was loaded earlier and
    // does not carry it.
    auto c = CriaConsultaGenerica(
        u"Select CONTACORRENTE, CONCILIACAOCONCLUIDA From CONTACORRENTE Where PK = :PK"_s,
        {{u"PK"_s, Chave(DbLCBContaCorrente)}});
    c->Open();
    if (c->IsEmpty()) return;
    TField* concluida = c->FieldByName(u"CONCILIACAOCONCLUIDA"_s);
    if (concluida->IsNull()) return;
    const TDateTime ate = DateOf(concluida->AsDateTime());
    // Both dates are compared without their time, and the last reconciled day is itself closed:
    // concluded up to 31/01, a movement of 31/01 at 15:00 is refused and one of 01/02 passes. A
    // missing or empty conclusion date restricts nothing.
    if (ate <= DataVazia || DateOf(data) > ate) return;
    throw Exception(
        u"A Conta Corrente %1 tem a conciliação concluída até %2, e os lançamentos deste retorno "
        "seriam datados de %3. Nada foi gravado: reabra a conciliação da conta para processar o arquivo."_s.arg(
            Texto(*c, u"CONTACORRENTE"_s).trimmed(), FormataDataExibicao(ate, u"dd/mm/yyyy"_s),
            FormataDataExibicao(data, u"dd/mm/yyyy"_s)));
}

// The run's result as rows of the target datasets, with keys from the generators.
void TRetornoCNAB::Grava(const TResultadoRetornoCNAB& r, const QString& resumo, int repeticao) {
    TContextoRetornoCNAB c;
    c.Empresa = EmpresaAtual();
    c.ContaCorrente = Chave(DbLCBContaCorrente);
    if (Ambiente) c.Usuario = Ambiente->PkUsuario;
    c.Arquivo = EdArquivo->text().trimmed();
    c.Resumo = resumo;
    c.Repeticao = repeticao;
    c.IDLctoBanco = idLctoBanco_;
    c.Hoje = Date();
    c.Agora = Now();
    if (r.TemBaixa) {
        // the fee's history as the configuration stands now, whoever changed it since this station
        // first read it
        if (DMLumetra) AtualizaConfigFinan();
        c.HistoricoTarifa = ConfigFinanBoleto(u"FK_HistoricoTarifaCobranca"_s).toInt();
        // Without fees, or with no fee history configured, the query is skipped and the
        // description and financial class keep their defaults.
        if (!r.TotalTarifas.IsZero() && c.HistoricoTarifa != 0) {
            auto h = CriaConsultaGenerica(
                u"Select Descricao, FK_ClassFinanceira From Historico Where Pk = :PK"_s,
                {{u"PK"_s, c.HistoricoTarifa}});
            h->Open();
            if (!h->IsEmpty()) {
                c.DescricaoHistoricoTarifa = Texto(*h, u"DESCRICAO"_s);
                c.ClassFinanceiraTarifa = Inteiro(*h, u"FK_CLASSFINANCEIRA"_s);
            }
        }
    }
    // Four of the five targets are opened here. cdsBoletos_ is not, because it is still open from
    // Executa with the rows to be updated.
    cdsLote_->AbreComParametros({{u"TipoSelect"_s, 3}, {u"PK"_s, -1}, {u"FK_EMPRESAS"_s, c.Empresa}});
    cdsBaixa_->Open();
    cdsHistorico_->Open();
    cdsMovimento_->Open();
    TDestinoRetornoCNAB destino{*cdsLote_, *cdsBoletos_, *cdsBaixa_, *cdsHistorico_, *cdsMovimento_};
    // Keys are requested through this callback by generator name and quantity, so LancaRetornoCNAB
    // can reserve a block at once and needs no connection of its own.
    LancaRetornoCNAB(r, c, destino, [](const QString& generator, int quantidade) {
        return ReservaGenerator(generator, quantidade);
    });
}

void TRetornoCNAB::ImprimeRejeicoes(const TResultadoRetornoCNAB& r) {
    std::map<QString, QString> descricoes;
    // Codes are trimmed to serve as keys, so padding in the database column does not become part
    // of them.
    for (cdsRejeicoes_->First(); !cdsRejeicoes_->Eof(); cdsRejeicoes_->Next())
        descricoes[Texto(*cdsRejeicoes_, u"CODIGO"_s).trimmed()] = Texto(*cdsRejeicoes_, u"DESCRICAO"_s);
    // Kept in the member because RelatorioRejeicoes exposes the lines after printing, and because
    // the two print callbacks below refer to them while the report runs.
    relatorio_ = LinhasRelatorioRejeicoes(r.Rejeicoes, descricoes);
    TCvRelatorio rel(this);
    rel.Relatorio132Colunas = true;
    rel.TituloCabecalho = u"Rejeições do Arquivo de Retorno"_s;
    rel.NomeFilaImpressao = u"Retorno CNAB"_s;
    const QStringList& linhas = relatorio_;
    // The first two lines are the column heading and go to the header callback; the body callback
    // starts at index 2. Of five lines, 0 and 1 are heading and 2 to 4 are body. The size test
    // covers a list shorter than two.
    rel.CabecalhoUsuario = [&linhas] {
        TCvPrinter* p = CvPrinter();
        for (int i = 0; i < 2 && i < linhas.size(); ++i)
            p->Imprime(p->LinhaAtual() + 1, 0, false, linhas[i]);
    };
    rel.RotinaImpressao = [&linhas] {
        TCvPrinter* p = CvPrinter();
        for (int i = 2; i < linhas.size(); ++i)
            p->Imprime(p->LinhaAtual() + 1, 0, false, linhas[i]);
    };
    rel.Executa();
}

bool AbreRetornoCNAB(QWidget* Owner, const QString& IDLctoBanco, int ContaCorrente) {
    if (!VerificaDireito(u"RetornoCNAB"_s, tdAcesso)) return false;
    // Owning the form here keeps it alive after the modal loop, so Liquidou can still be read. The
    // answer does not depend on how the dialog was closed: cancelling after a settled run still
    // returns true.
    std::unique_ptr<TRetornoCNAB> form(new TRetornoCNAB(Owner, IDLctoBanco, ContaCorrente));
    ShowFormModal(form.get());
    return form->Liquidou();
}
