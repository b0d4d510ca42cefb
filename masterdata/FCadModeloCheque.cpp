#include "masterdata/FCadModeloCheque.h"
#include "masterdata/DesenhoCheque.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesEditChar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "components/LibEditoresConfiguracao.h"
#include "framework/LibRegrasBancarias.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCadModeloCheque::TCadModeloCheque(QWidget* owner)
    : TCadastroBase(owner, u"CadModeloCheque"_s, u"Modelo de Cheque"_s, u"DmCadModeloCheque"_s,
                    u"dspCadModeloCheque"_s) {
    // the export sections name the model's dataset
    cds()->SetName(u"cdsModeloCheque"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo                   = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,                   u"999999"_s, u"CODIGO"_s,                    u"Código"_s);
    DbECDescricao                = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,                {},          u"DESCRICAO"_s,                 u"Descrição"_s, Obrigatorio);
    DbENNumeroLinhasCheque       = c.Campo<TCvDbEditNum>(  u"DbENNumeroLinhasCheque"_s,       u"99"_s,     u"NUMEROLINHASCHEQUE"_s,        u"Linhas"_s,    Obrigatorio);
    DbENQtdeColunasFormulario    = c.Campo<TCvDbEditNum>(  u"DbENQtdeColunasFormulario"_s,    u"99"_s,     u"QTDECOLUNASFORMULARIO"_s,     u"Colunas"_s,   Obrigatorio);
    DbENPosicao2Coluna           = c.Campo<TCvDbEditNum>(  u"DbENPosicao2Coluna"_s,           u"99"_s,     u"POSICAO2COLUNA"_s,            u"Tamanho em Colunas (Formulário com mais de uma Coluna)"_s, Obrigatorio);
    DbENQtdeLinhasAPular         = c.Campo<TCvDbEditNum>(  u"DbENQtdeLinhasAPular"_s,         u"99"_s,     u"QTDELINHASAPULAR"_s,          u"Pular linhas"_s);
    DbENChequesAntesDePularLinhas = c.Campo<TCvDbEditNum>( u"DbENChequesAntesDePularLinhas"_s, u"99"_s,    u"CHEQUESANTESDEPULARLINHAS"_s, u"após emitir cheques"_s);
    DbCBCompactado               = c.Campo<TCvDbCheckBox>( u"DbCBCompactado"_s,               {},          u"COMPACTADO"_s,                u"Compactado"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(40);
    DbECDescricao->SetCharCase(ecUpperCase);

    DbRGSaltoLinha = CriaRadioBancario(PanelDados, u"DbRGSaltoLinha"_s, u"Salto de Linha"_s,
                                       {u"1/6"_s, u"1/8"_s}, {u"6"_s, u"8"_s}, DataSource(), u"SALTOLINHA"_s);
    campos_->addRow(DbRGSaltoLinha);
    DbRGTipoImpressao =
        CriaRadioBancario(PanelDados, u"DbRGTipoImpressao"_s, u"Tipo Impressão"_s,
                          {u"1 - Folha Avulsa"_s, u"2 - Formulário Contínuo"_s, u"3 - Impressora Chronos"_s},
                          {u"1"_s, u"2"_s, u"3"_s}, DataSource(), u"TIPOIMPRESSAO"_s);
    campos_->addRow(DbRGTipoImpressao);

    // a group of edits of one printed part, under its label
    const auto grupo = [this](const QString& legenda, QLabel*& rotulo) {
        rotulo = new QLabel(legenda, PanelDados);
        auto* caixa = new QWidget(PanelDados);
        auto* l = new QFormLayout(caixa);
        l->setContentsMargins(0, 0, 0, 0);
        campos_->addRow(rotulo, caixa);
        return TCamposCadastro(caixa, l, DataSource());
    };
    TCamposCadastro v = grupo(u"Valor do Cheque:"_s, LblValor);
    // clang-format off
    DbENLinhaValorCheque  = v.Campo<TCvDbEditNum>( u"DbENLinhaValorCheque"_s,  u"99"_s,  u"LINHAVALORCHEQUE"_s,  u"Linha"_s);
    DbENColunaValorCheque = v.Campo<TCvDbEditNum>( u"DbENColunaValorCheque"_s, u"999"_s, u"COLUNAVALORCHEQUE"_s, u"Coluna"_s);
    TCamposCadastro e1 = grupo(u"1ª Linha Extenso:"_s, LblExtenso1);
    DbENLinhaExtenso1   = e1.Campo<TCvDbEditNum>( u"DbENLinhaExtenso1"_s,   u"99"_s,  u"LINHAEXTENSO1"_s,   u"Linha"_s);
    DbENColunaExtenso1  = e1.Campo<TCvDbEditNum>( u"DbENColunaExtenso1"_s,  u"999"_s, u"COLUNAEXTENSO1"_s,  u"Coluna"_s);
    DbENTamanhoExtenso1 = e1.Campo<TCvDbEditNum>( u"DbENTamanhoExtenso1"_s, u"999"_s, u"TAMANHOEXTENSO1"_s, u"Tamanho"_s, Obrigatorio);
    TCamposCadastro e2 = grupo(u"2ª Linha Extenso:"_s, LblExtenso2);
    DbENLinhaExtenso2   = e2.Campo<TCvDbEditNum>( u"DbENLinhaExtenso2"_s,   u"99"_s,  u"LINHAEXTENSO2"_s,   u"Linha"_s);
    DbENColunaExtenso2  = e2.Campo<TCvDbEditNum>( u"DbENColunaExtenso2"_s,  u"999"_s, u"COLUNAEXTENSO2"_s,  u"Coluna"_s);
    DbENTamanhoExtenso2 = e2.Campo<TCvDbEditNum>( u"DbENTamanhoExtenso2"_s, u"999"_s, u"TAMANHOEXTENSO2"_s, u"Tamanho"_s);
    TCamposCadastro f = grupo(u"Favorecido:"_s, LblFavorecido);
    DbENLinhaFavorecido  = f.Campo<TCvDbEditNum>( u"DbENLinhaFavorecido"_s,  u"99"_s,  u"LINHAFAVORECIDO"_s,  u"Linha"_s);
    DbENColunaFavorecido = f.Campo<TCvDbEditNum>( u"DbENColunaFavorecido"_s, u"999"_s, u"COLUNAFAVORECIDO"_s, u"Coluna"_s);
    DbENLinhaLocalidadeData = c.Campo<TCvDbEditNum>( u"DbENLinhaLocalidadeData"_s, u"99"_s,  u"LINHALOCALIDADEDATA"_s, u"Linha Localidade e Data"_s);
    DbENColunaLocalidade    = c.Campo<TCvDbEditNum>( u"DbENColunaLocalidade"_s,    u"999"_s, u"COLUNALOCALIDADE"_s,    u"Coluna Localidade"_s);
    DbENColunaDia           = c.Campo<TCvDbEditNum>( u"DbENColunaDia"_s,           u"999"_s, u"COLUNADIA"_s,           u"Coluna Dia"_s);
    DbENColunaMes           = c.Campo<TCvDbEditNum>( u"DbENColunaMes"_s,           u"999"_s, u"COLUNAMES"_s,           u"Coluna Mes"_s);
    DbENColunaAno           = c.Campo<TCvDbEditNum>( u"DbENColunaAno"_s,           u"999"_s, u"COLUNAANO"_s,           u"Coluna Ano"_s);
    TCamposCadastro b = grupo(u"Bom Para:"_s, LblBomPara);
    DbENLinhaBomPara  = b.Campo<TCvDbEditNum>( u"DbENLinhaBomPara"_s,  u"99"_s,  u"LINHABOMPARA"_s,  u"Linha"_s);
    DbENColunaBomPara = b.Campo<TCvDbEditNum>( u"DbENColunaBomPara"_s, u"999"_s, u"COLUNABOMPARA"_s, u"Coluna"_s);
    DbCBImprimeVerso          = c.Campo<TCvDbCheckBox>( u"DbCBImprimeVerso"_s,          {},      u"IMPRIMEVERSO"_s,          u"Imprime Verso"_s);
    DbENLinhaVerso            = c.Campo<TCvDbEditNum>(  u"DbENLinhaVerso"_s,            u"99"_s, u"LINHAVERSO"_s,            u"Linhas"_s);
    DbENColunaVerso           = c.Campo<TCvDbEditNum>(  u"DbENColunaVerso"_s,           u"99"_s, u"COLUNAVERSO"_s,           u"Colunas"_s);
    DbENTamanhoDescricaoVerso = c.Campo<TCvDbEditNum>(  u"DbENTamanhoDescricaoVerso"_s, u"99"_s, u"TAMANHODESCRICAOVERSO"_s, u"Tamanho"_s, Obrigatorio);
    // clang-format on
    Desenho = new TDesenhoCheque(PanelDados);
    campos_->addRow(Desenho);
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField*) { Desenho->Atualiza(*cds()); });
    connect(DataSource(), &TDataSource::StateChange, this, [this] { Desenho->Atualiza(*cds()); });
    Grupo(LblValor, {DbENLinhaValorCheque, DbENColunaValorCheque});
    Grupo(LblExtenso1, {DbENLinhaExtenso1, DbENColunaExtenso1, DbENTamanhoExtenso1});
    Grupo(LblExtenso2, {DbENLinhaExtenso2, DbENColunaExtenso2, DbENTamanhoExtenso2});
    Grupo(LblFavorecido, {DbENLinhaFavorecido, DbENColunaFavorecido});
    Grupo(LblBomPara, {DbENLinhaBomPara, DbENColunaBomPara});

    // the order of the printed parts, checked when each edit is left
    const auto posicao = [this](TPosicaoCheque parte, TCvDbEditNum* edit) {
        edit->SetOnValida([this, parte, edit](QObject*, bool& lValido) {
            if (!cds()->EmEdicao()) return;
            const auto valor = [this, edit](TCvDbEditNum* e, const char16_t* campo) {
                return e == edit ? int(edit->AsFloat())
                                 : cds()->FieldByName(QString::fromUtf16(campo))->AsInteger();
            };
            TModeloChequePosicoes m;
            m.NumeroLinhasCheque = valor(DbENNumeroLinhasCheque, u"NUMEROLINHASCHEQUE");
            m.LinhaValor = valor(DbENLinhaValorCheque, u"LINHAVALORCHEQUE");
            m.LinhaExtenso1 = valor(DbENLinhaExtenso1, u"LINHAEXTENSO1");
            m.LinhaExtenso2 = valor(DbENLinhaExtenso2, u"LINHAEXTENSO2");
            m.LinhaFavorecido = valor(DbENLinhaFavorecido, u"LINHAFAVORECIDO");
            m.LinhaLocalData = valor(DbENLinhaLocalidadeData, u"LINHALOCALIDADEDATA");
            m.ColunaLocalidade = valor(DbENColunaLocalidade, u"COLUNALOCALIDADE");
            m.ColunaDia = valor(DbENColunaDia, u"COLUNADIA");
            m.ColunaMes = valor(DbENColunaMes, u"COLUNAMES");
            m.ColunaAno = valor(DbENColunaAno, u"COLUNAANO");
            m.LinhaBomPara = valor(DbENLinhaBomPara, u"LINHABOMPARA");
            const QString erro = ValidaPosicaoCheque(parte, m);
            if (!erro.isEmpty()) {
                MensagemComponente(erro, 1, 2);
                lValido = false;
            }
        });
    };
    posicao(TPosicaoCheque::LinhaValor, DbENLinhaValorCheque);
    posicao(TPosicaoCheque::LinhaExtenso1, DbENLinhaExtenso1);
    posicao(TPosicaoCheque::LinhaExtenso2, DbENLinhaExtenso2);
    posicao(TPosicaoCheque::LinhaFavorecido, DbENLinhaFavorecido);
    posicao(TPosicaoCheque::LinhaLocalData, DbENLinhaLocalidadeData);
    posicao(TPosicaoCheque::ColunaDia, DbENColunaDia);
    posicao(TPosicaoCheque::ColunaMes, DbENColunaMes);
    posicao(TPosicaoCheque::ColunaAno, DbENColunaAno);
    posicao(TPosicaoCheque::LinhaBomPara, DbENLinhaBomPara);

    // the controlling edits re-apply the dependent ones when validated or clicked
    const auto depois = [this](QObject*, bool&) { AjustaDependentes(); };
    DbENQtdeColunasFormulario->SetOnValida([this](QObject*, bool&) {
        cds()->FieldByName(u"QTDECOLUNASFORMULARIO")->SetAsInteger(int(DbENQtdeColunasFormulario->AsFloat()));
        AjustaDependentes();
    });
    DbENQtdeLinhasAPular->SetOnValida([this](QObject*, bool&) {
        cds()->FieldByName(u"QTDELINHASAPULAR")->SetAsInteger(int(DbENQtdeLinhasAPular->AsFloat()));
        AjustaDependentes();
    });
    DbCBImprimeVerso->SetOnValida(depois);
    connect(DbCBImprimeVerso, &QAbstractButton::clicked, this, [this] { AjustaDependentes(); });

    BtnDuplica = new QPushButton(u"Duplica Configuração"_s, this);
    BtnDuplica->setObjectName(u"BtnDuplica"_s);
    connect(BtnDuplica, &QPushButton::clicked, this, [this] { Duplica(); });
    std::tie(BtnExporta, BtnImporta) = CriaBotoesExportaImporta(
        this, u"E&xporta"_s, {BtnDuplica},
        [this] { return u"Configuração de Cheque "_s + cds()->FieldByName(u"CODIGO")->AsString(); },
        u"Configuração de Cheque"_s, [this](const QString& a) { ExportaArquivo(a); },
        [this](const QString& a) { ImportaArquivo(a); });

    ValidaCodigoUnico(DbENCodigo, u"CONFIGURACAOCHEQUE"_s, u"Codigo"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"Codigo|Código;Descricao|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"CONFIGURAÇÃO CHEQUE"_s);
    ToolBar->Generator = u"G_CONFIGURACAOCHEQUE"_s;
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"QTDECOLUNASFORMULARIO")->SetAsInteger(1);
        cds()->FieldByName(u"COMPACTADO")->SetAsString(u"N"_s);
        cds()->FieldByName(u"ANO4CASAS")->SetAsString(u"S"_s);
        cds()->FieldByName(u"TIPOIMPRESSAO")->SetAsInteger(1);
        AjustaDependentes();
    };
    // duplicate, export and import work on saved models
    const auto liberaBotoes = [this](bool livres) {
        for (QPushButton* b : {BtnDuplica, BtnExporta, BtnImporta})
            b->setEnabled(livres);
    };
    ToolBar->OnAfterModoEdicao = [this, liberaBotoes](QObject*) {
        liberaBotoes(false);
        AjustaDependentes();
    };
    ToolBar->OnAfterModoConsulta = [liberaBotoes](QObject*) { liberaBotoes(true); };
    ToolBar->BotaoImprime->setEnabled(false);
    resize(640, 900);
}

void TCadModeloCheque::Grupo(QLabel* Rotulo, std::initializer_list<QWidget*> Edits) {
    for (QWidget* e : Edits) {
        grupoDoEdit_.insert(e, Rotulo);
        e->installEventFilter(this);
        ultimoDoGrupo_.insert(Rotulo, e);
    }
}

bool TCadModeloCheque::eventFilter(QObject* Objeto, QEvent* Evento) {
    // the label of the group being edited is blue while one of its edits has the focus
    if (QLabel* rotulo = grupoDoEdit_.value(Objeto)) {
        if (Evento->type() == QEvent::FocusIn) {
            QPalette p = rotulo->palette();
            p.setColor(QPalette::WindowText, Qt::blue);
            rotulo->setPalette(p);
        } else if (Evento->type() == QEvent::FocusOut && ultimoDoGrupo_.value(rotulo) == Objeto) {
            rotulo->setPalette(QPalette());
        }
    }
    return TCadastroBase::eventFilter(Objeto, Evento);
}

void TCadModeloCheque::AjustaDependentes() {
    if (!cds()->EmEdicao()) return;
    DbENPosicao2Coluna->setEnabled(cds()->FieldByName(u"QTDECOLUNASFORMULARIO")->AsInteger() > 1);
    DbENChequesAntesDePularLinhas->setEnabled(cds()->FieldByName(u"QTDELINHASAPULAR")->AsInteger() > 0);
    const bool verso = cds()->FieldByName(u"IMPRIMEVERSO")->AsString() == u"S"_s;
    DbENLinhaVerso->setEnabled(verso);
    DbENColunaVerso->setEnabled(verso);
    DbENTamanhoDescricaoVerso->setEnabled(verso);
    if (!verso)
        for (const char16_t* campo : {u"LINHAVERSO", u"COLUNAVERSO", u"TAMANHODESCRICAOVERSO"}) {
            TField* f = cds()->FieldByName(QString::fromUtf16(campo));
            if (f->AsInteger() != 0 || f->IsNull()) f->SetAsInteger(0);
        }
}

void TCadModeloCheque::Duplica() {
    if (!cds()->Active() || cds()->IsEmpty() || !cds()->RemoteServer()) return;
    TRemoteParams p;
    p.append({u"IPKMODELO"_s, 3, cds()->PegaPk(), 1});
    cds()->RemoteServer()->AS_Execute(u"dspDuplicaConfig"_s, p, QString());
}

bool TCadModeloCheque::ExportaArquivo(const QString& Arquivo) {
    return GravaArquivoConfiguracao(
        Arquivo, ExportaDataSetTexto(*cds(), {u"Pk"_s, u"Codigo"_s}, QString(), true, nullptr, QString()));
}

void TCadModeloCheque::ImportaArquivo(const QString& Arquivo) {
    // the section names no generator: the new model's key comes from the models' own
    ImportaConfiguracaoCadastro(this, Arquivo, {{u"cdsModeloCheque"_s, cds()}}, u"G_CONFIGURACAOCHEQUE"_s,
                                TLigaDetalhesImportacao::Nunca);
}

int AbreCadModeloCheque(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadModeloCheque(Owner), Pk);
}
