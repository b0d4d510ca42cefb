/*
 * Builds and wires the controls the banking forms share, and keeps the rules behind their
 * accounting accounts and configuration files. An export goes from the button through a record
 * reload and the save dialog to the form's Exportar; an import goes from the open dialog to
 * Importar, whose exceptions end in a message. ImportaArquivoConfiguracao reads the file,
 * completes its master section, gives the importer its callbacks and returns the key saved.
 * LeContaAnalitica and GravaContaAnalitica search by moving the dataset's cursor.
 */
#include "components/LibCadastrosBancarios.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

std::function<QString(const QString&, const QString&, const QString&)> DialogoAbrirArquivoBancario;
std::function<QString(const QString&, const QString&, const QString&)> DialogoSalvarArquivoBancario;

namespace {
// "Text|*.ext" of the system's dialogs into Qt's "Text (*.ext)".
QString FiltroQt(const QString& Filtro) {
    const QStringList p = Filtro.split(u'|');
    // "Documento de Texto (TXT)|*.txt" becomes "Documento de Texto (TXT) (*.txt)"; a filter
    // without a bar is passed on as it is.
    return p.size() >= 2 ? p[0] + u" ("_s + p[1] + u")"_s : Filtro;
}
} // namespace

TCvDbLookupComboBox* CriaLookupBancario(QWidget* Pai, const TDefLookup& Def, TDataSource* Fonte,
                                        const QString& Campo) {
    auto* l = new TCvDbLookupComboBox(Pai);
    l->setObjectName(Def.Nome);
    l->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    l->SetSQL(Def.Sql);
    l->ListNomeTabelas = Def.Tabelas;
    l->SetKeyField(Def.Chave);
    l->SetKeyFieldDisplay(Def.Exibida);
    l->KeyFieldAssociado = Def.Associada;
    l->ListField = Def.Lista;
    l->ListFieldDisplay = Def.Titulos;
    l->SetDataSource(Fonte);
    l->SetDataField(Campo);
    l->SetBotaoAdicional(false);
    return l;
}

QWidget* ComDescricao(QWidget* Pai, TCvDbLookupComboBox* Lookup) {
    auto* descricao = new QLineEdit(Pai);
    QString nome = Lookup->objectName();
    // The 5 is the length of "DbLCB": "DbLCBConta" gives "ECConta", while a name without the
    // prefix is kept whole after the "EC".
    if (nome.startsWith(u"DbLCB"_s)) nome = nome.mid(5);
    descricao->setObjectName(u"EC"_s + nome);
    Lookup->SetEditAssociado(descricao);
    auto* linha = new QWidget(Pai);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    // The lookup leaves the parent it was created with, so the row owns both controls and deletes
    // them with itself.
    Lookup->setParent(linha);
    h->addWidget(Lookup, 1);
    descricao->setParent(linha);
    h->addWidget(descricao, 2);
    return linha;
}

TCvDbRadioGroup* CriaRadioBancario(QWidget* Pai, const QString& Nome, const QString& Titulo,
                                   const QStringList& Itens, const QStringList& Valores, TDataSource* Fonte,
                                   const QString& Campo) {
    auto* r = new TCvDbRadioGroup(Pai);
    r->setObjectName(Nome);
    r->setTitle(Titulo);
    r->SetItems(Itens);
    r->SetValues(Valores);
    r->SetColumns(int(Itens.size()));
    r->SetDataSource(Fonte);
    r->SetDataField(Campo);
    r->setMinimumHeight(46);
    return r;
}

void ColocaBotaoAoLado(QFormLayout* Layout, QWidget* Controle, QWidget* Botao) {
    int linha = -1;
    QFormLayout::ItemRole papel = QFormLayout::FieldRole;
    Layout->getWidgetPosition(Controle, &linha, &papel);
    // The control is not directly in this layout, so nothing changes and Botao stays unplaced. A
    // second call with the same control also ends here, as the control then sits in the nested
    // box.
    if (linha < 0) return;
    QLayoutItem* rotulo = Layout->itemAt(linha, QFormLayout::LabelRole);
    // Read before the row is taken, since the label's layout item is deleted below; the same label
    // at the same index keeps the form's order.
    QWidget* legenda = rotulo ? rotulo->widget() : nullptr;
    // the row's layout items are ours once taken (the widgets stay where they are)
    const QFormLayout::TakeRowResult tirada = Layout->takeRow(linha);
    delete tirada.labelItem;
    delete tirada.fieldItem;
    auto* lado = new QHBoxLayout;
    lado->setContentsMargins(0, 0, 0, 0);
    lado->addWidget(Controle, 1);
    lado->addWidget(Botao);
    Layout->insertRow(linha, legenda, lado);
}

void LigaImprimeLista(TCvToolBar* ToolBar, QWidget* Form, const QString& Abertura) {
    ToolBar->BotaoImprime->OnClick = [Form, Abertura](TCustomButton*) { ExecutaAbertura(Abertura, Form); };
    // The check only disables: with a registered opener the button keeps the state it already had.
    const auto ajusta = [ToolBar, Abertura](QObject*) {
        if (!AberturaRegistrada(Abertura)) ToolBar->BotaoImprime->setEnabled(false);
    };
    ToolBar->OnAfterModoConsulta = ajusta;
    ToolBar->OnAfterShow = ajusta;
}

QString AbreArquivoBancario(QWidget* Pai, const QString& Titulo, const QString& Nome, const QString& Filtro) {
    if (DialogoAbrirArquivoBancario) return DialogoAbrirArquivoBancario(Titulo, Nome, Filtro);
    return QFileDialog::getOpenFileName(Pai, Titulo, Nome, FiltroQt(Filtro));
}

QString SalvaArquivoBancario(QWidget* Pai, const QString& Titulo, const QString& Nome,
                             const QString& Filtro) {
    if (DialogoSalvarArquivoBancario) return DialogoSalvarArquivoBancario(Titulo, Nome, Filtro);
    return QFileDialog::getSaveFileName(Pai, Titulo, Nome, FiltroQt(Filtro));
}

// Both connections use Form as their context, so they end when it is destroyed. The callbacks are
// copied into them, but ToolBar is held as a plain pointer.
void LigaExportaImporta(QPushButton* Exporta, QPushButton* Importa, TCvToolBar* ToolBar, QWidget* Form,
                        const std::function<QString()>& NomeProposto, const QString& NomeImportacao,
                        const std::function<void(const QString&)>& Exportar,
                        const std::function<void(const QString&)>& Importar) {
    static const QString filtro = u"Documento de Texto (TXT)|*.txt"_s;
    QObject::connect(Exporta, &QPushButton::clicked, Form, [=] {
        if (!ToolBar->RecarregaRegistroAtual()) return;
        const QString proposto = LimpaNomeArquivo(NomeProposto());
        const QString arquivo = SalvaArquivoBancario(Form, u"Exportar no arquivo:"_s, proposto, filtro);
        if (arquivo.isEmpty()) return;
        // The test is on the part after the last dot: "conta" becomes "conta.txt", while
        // "conta.cfg" and "layout 1.2" count as having an extension and are kept.
        Exportar(QFileInfo(arquivo).suffix().isEmpty() ? arquivo + u".txt"_s : arquivo);
    });
    QObject::connect(Importa, &QPushButton::clicked, Form, [=] {
        const QString arquivo = AbreArquivoBancario(Form, u"Importar do arquivo:"_s, NomeImportacao, filtro);
        if (arquivo.isEmpty()) return;
        // Qt does not support exceptions leaving a slot, so the importer's errors stop here.
        // Exportar has no such guard and must deal with its own failures, as
        // GravaArquivoConfiguracao does.
        try {
            Importar(arquivo);
        } catch (const std::exception& e) {
            ::Mensagem(QString::fromUtf8(e.what()), 1, 2);
        }
    });
}

bool IntegraComContabilidade() {
    if (!DMLumetra) return false;
    try {
        AtualizaConfigFinan();
        // Only exactly "S" means yes. A failure gives the same false as a plain no, so callers
        // cannot tell them apart.
        return CampoConfigFinan(u"INTEGRACOMCONTABILIDADE"_s)->AsString() == u"S"_s;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns the first match and leaves the cursor on that row, or at the end when nothing matched. A
// closed dataset gives "" just like a missing account.
QString LeContaAnalitica(TClientDataSet& Contas, int Empresa, int Tipo) {
    if (!Contas.Active()) return {};
    for (Contas.First(); !Contas.Eof(); Contas.Next())
        if (Contas.FieldByName(u"FK_EMPRESAS")->AsInteger() == Empresa &&
            Contas.FieldByName(u"FK_TIPOCONTACONTABIL")->AsInteger() == Tipo)
            return Contas.FieldByName(u"CONTA")->AsString();
    return {};
}

void GravaContaAnalitica(TClientDataSet& Contas, int Empresa, int Tipo, const QString& CampoDono, int PkDono,
                         const QString& Conta) {
    if (!Contas.Active()) return;
    bool achou = false;
    // Delete and Edit below act on the current row, so the loop has to stop right on the match and
    // nothing may move the cursor in between.
    for (Contas.First(); !Contas.Eof(); Contas.Next())
        if (Contas.FieldByName(u"FK_EMPRESAS")->AsInteger() == Empresa &&
            Contas.FieldByName(u"FK_TIPOCONTACONTABIL")->AsInteger() == Tipo) {
            achou = true;
            break;
        }
    const QString conta = Conta.trimmed();
    if (conta.isEmpty()) {
        if (achou) Contas.Delete();
        return;
    }
    if (achou) {
        // An unchanged account returns before Edit, so the row is not edited and posted for
        // nothing.
        if (Contas.FieldByName(u"CONTA")->AsString() == conta) return;
        Contas.Edit();
    } else {
        Contas.Append();
        // The generator is read only for a new row; changing the account of an existing one keeps
        // its key.
        Contas.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(u"G_CONTACONTABILANALITICA"_s)));
        Contas.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa);
        Contas.FieldByName(u"FK_TIPOCONTACONTABIL")->SetAsInteger(Tipo);
        Contas.FieldByName(CampoDono)->SetAsInteger(PkDono);
    }
    Contas.FieldByName(u"CONTA")->SetAsString(conta);
    // Post only stores the row in the client dataset; nothing here applies updates, so saving is
    // left to the caller.
    Contas.Post();
}

bool ValidaContaContabil(TCvEditChar* Edit, bool RecusaSintetica) {
    const QString texto = Edit->text().trimmed();
    if (texto.isEmpty()) return true;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const QString condicao = u"(FK_EMPRESAS = %1 or FK_GRUPOEMPRESAS = %2)"_s.arg(empresa).arg(grupo);
    QStringList valores;
    // The second search runs only when the first finds nothing, so a text that is one account's
    // code and another's reduced code is taken as the code. valores follows the field list: 0 is
    // CODIGOCONTA, 1 is SINTETICO.
    if (!ExisteRegistro(u"PlanoContasContabil"_s, u"CodigoConta"_s, texto, condicao,
                        u"CODIGOCONTA;SINTETICO"_s, &valores, true) &&
        !ExisteRegistro(u"PlanoContasContabil"_s, u"CodigoReduzido"_s, texto, condicao,
                        u"CODIGOCONTA;SINTETICO"_s, &valores, true)) {
        MensagemComponente(u"Conta Contábil não cadastrada."_s, 1, 2);
        return false;
    }
    if (RecusaSintetica && valores.value(1) == u"S"_s) {
        MensagemComponente(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s, 1, 2);
        return false;
    }
    // Only an accepted account gets here, so a refused text stays as typed. If 57 is the reduced
    // code of account 1.1.01, typing 57 leaves 1.1.01 in the edit.
    Edit->setText(valores.value(0));
    return true;
}

bool GravaArquivoConfiguracao(const QString& Arquivo, const QString& Texto) {
    bool gravou = false;
    try {
        gravou = GravaArquivoTexto(Arquivo, TextoArquivoConfiguracao(Texto));
    } catch (const std::exception&) {
        gravou = false;
    }
    if (!gravou) Mensagem(Arquivo + u" não pode ser criado."_s, 1, 2);
    return gravou;
}

int ImportaArquivoConfiguracao(const QString& Arquivo, TCvClientDataSet& Mestre,
                               const std::function<TClientDataSet*(const QString& Nome)>& DataSetDoNome,
                               QObject* Form, const QString& GeneratorMestre) {
    if (!QFile::exists(Arquivo)) throw Exception(Arquivo + u" não existe."_s);
    QString texto;
    bool leu = false;
    try {
        leu = LeArquivoTexto(Arquivo, texto);
    } catch (const std::exception&) {
        leu = false;
    }
    if (!leu) throw Exception(Arquivo + u" não pode ser importado."_s);
    // A master section that names no generator (the cheque models' export has none) takes the
    // master's own: the imported record needs a key to be saved.
    const QString semGerador = u"@@@"_s + Mestre.Name() + u"-."_s;
    // For a master named X and generator G_X, "@@@X-." becomes "@@@X-G_X.". A section that already
    // names a generator has text between the dash and the dot and does not match.
    texto.replace(semGerador, u"@@@"_s + Mestre.Name() + u"-"_s + GeneratorMestre + u"."_s,
                  Qt::CaseInsensitive);
    // The controls are switched off only once the file is read, so the errors above leave them
    // untouched. The guard's destructor switches them on again at every way out, after
    // CancelUpdates when the import fails.
    DesabilitaControlesDataSets(Form);
    struct Reabilita {
        QObject* o;
        ~Reabilita() { HabilitaControlesDataSets(o); }
    } reabilita{Form};
    TDestinoImportacao destino;
    destino.Componente = [&DataSetDoNome](const QString& Nome, bool& Existe) -> TClientDataSet* {
        TClientDataSet* ds = DataSetDoNome(Nome.trimmed());
        Existe = ds != nullptr;
        return ds;
    };
    destino.LeGenerator = [](const QString& Generator) { return int(LeGenerator(Generator)); };
    int novo = 0;
    destino.GravaDataSetTransacao = [&](TClientDataSet& Primeiro) {
        // Comparing addresses refuses any dataset but the master before anything is sent to the
        // server.
        if (&Primeiro != &Mestre) throw Exception(u"Configuração não pode ser gravada."_s);
        // An imported layout has no code of its own (the export leaves it out): whatever the bound
        // code edit wrote into the appended record goes, and the numbering rule, if any, gives one.
        TField* pk = Mestre.FieldByName(u"PK");
        TField* codigo = Mestre.FindField(u"CODIGO"_s);
        // The record is reopened only when needed: key 0 takes one from the generator and a filled
        // CODIGO is cleared. A master without a CODIGO field is accepted.
        if (pk->AsInteger() == 0 || (codigo && !codigo->IsNull())) {
            Mestre.Edit();
            if (pk->AsInteger() == 0) pk->SetAsInteger(int(LeGenerator(GeneratorMestre)));
            if (codigo) codigo->Clear();
            Mestre.Post();
        }
        novo = pk->AsInteger();
        if (!Mestre.ApplyUpdatesTransacao(std::vector<TCvClientDataSet*>{}))
            throw Exception(u"Configuração não pode ser gravada."_s);
    };
    try {
        ImportaConfiguracaoTexto(texto, destino);
    } catch (...) {
        // a failed import saves nothing
        Mestre.CancelUpdates();
        throw;
    }
    // Still 0 if the importer ended without calling the save callback.
    return novo;
}
