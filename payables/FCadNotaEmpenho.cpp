/*
 * Edits the commitment notes of one book, payable or receivable, fixed for the form's life by
 * lado_. The constructor builds the fields and hangs the rules on their validation and on the
 * dataset's events: the number must be unique within its entity, the entity's name is copied into
 * the note, and the used amount and balance are shown in unbound boxes. MostraUso fills those
 * boxes from the current row, while SaiValor adjusts the shown balance as the amount is edited;
 * both share saldoMostrado_.
 */
#include "payables/FCadNotaEmpenho.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesEditNum.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibLookupsRateio.h"
#include "payables/FSelRelNotasEmpenho.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Only an exact "R" selects receivables; every other text, an empty or lower-case one included,
// falls to payables. The constructor stores the result in lado_ as "R" or "P", so later code sees
// just those two.
bool Receber(const QString& PagarReceber) {
    return PagarReceber == u"R"_s;
}

QString TextoValor(Currency v) {
    return StrPicture(v.ToLongDouble(), 16, 2).trimmed();
}

// A display box with no dataset field behind it: whoever changes the figure must set the text. It
// takes no focus, so tabbing passes over it.
QLineEdit* Mostrador(QWidget* Pai, const QString& Nome) {
    auto* e = new QLineEdit(Pai);
    e->setObjectName(Nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TCadNotaEmpenho::TCadNotaEmpenho(QWidget* owner, const QString& PagarReceber)
    : TCadastroBase(owner, Receber(PagarReceber) ? u"CadNotaEmpenhoReceber"_s : u"CadNotaEmpenhoPagar"_s,
                    Receber(PagarReceber) ? u"Notas de Empenho a Receber"_s : u"Notas de Empenho a Pagar"_s,
                    u"DmCadNotaEmpenho"_s, u"dspNotaEmpenho"_s),
      lado_(Receber(PagarReceber) ? u"R"_s : u"P"_s) {
    const bool receber = Receber(lado_);
    // customers in the receivable book, suppliers in the payable book, of the company or its group
    DbLCBEntidade = NovoLookupRateio(
        PanelDados, DataSource(), u"FK_ENTIDADES"_s,
        {.Nome = u"DbLCBEntidade"_s,
         .Sql = u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or "
                "E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "_s +
                (receber ? u"E.CLIENTE = 'S'"_s : u"E.FORNECEDOR = 'S'"_s) + u" and ClausulaLookup"_s,
         .Alias = u"E"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"E.CODIGO;E.NOME"_s,
         .Abertura = receber ? u"AbreCadClientes"_s : u"AbreCadFornecedores"_s,
         .Consulta = {},
         .MinimoParaSelect = 3,
         .Picture = {}});
    DbLCBEntidade->KeyFieldAssociado = u"NOME"_s;
    DbLCBEntidade->Corvane()->Obrigatorio = true;
    AdicionaCampo(receber ? u"Cliente"_s : u"Fornecedor"_s, DbLCBEntidade);

    TCamposCadastro c = Campos();
    // clang-format off
    DbECCodigo     = c.Campo<TCvDbEditChar>( u"DbECCodigo"_s,     {},                   u"CODIGO"_s,     u"Número"_s,      Obrigatorio);
    DbEDData       = c.Campo<TCvDbEditDate>( u"DbEDData"_s,       {},                   u"DATA"_s,       u"Data"_s,        Obrigatorio);
    DbENValor      = c.Campo<TCvDbEditNum>(  u"DbENValor"_s,      u"999.999.999,99"_s,  u"VALOR"_s,      u"Valor"_s,       Obrigatorio);
    // clang-format on
    EdUtilizado = Mostrador(PanelDados, u"EdUtilizado"_s);
    AdicionaCampo(u"Utilizado"_s, EdUtilizado);
    EdSaldo = Mostrador(PanelDados, u"EdSaldo"_s);
    AdicionaCampo(u"Saldo"_s, EdSaldo);
    // clang-format off
    DbEDDataLimite = c.Campo<TCvDbEditDate>( u"DbEDDataLimite"_s, {},                   u"DATALIMITE"_s, u"Data Limite"_s);
    DbECDescricao  = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,  {},                   u"DESCRICAO"_s,  u"Descrição"_s);
    DbECObservacao = c.Campo<TCvDbEditChar>( u"DbECObservacao"_s, {},                   u"OBSERVACAO"_s, u"Observação"_s);
    // clang-format on
    DbECCodigo->SetMaxLength(20);
    DbECCodigo->SetCharCase(ecUpperCase);
    DbECDescricao->SetMaxLength(120);
    DbECObservacao->SetMaxLength(120);
    BtnVisualizarTitulos = new QPushButton(u"Visualizar Títulos"_s, PanelDados);
    BtnVisualizarTitulos->setObjectName(u"BtnVisualizarTitulos"_s);
    campos_->addRow(BtnVisualizarTitulos);
    // the note read again from the server: its balance as the títulos left it
    connect(BtnVisualizarTitulos, &QPushButton::clicked, this, [this] { ToolBar->RecarregaRegistroAtual(); });

    // NumeroValido comes first in the expression so that it runs even when lValido is already
    // false; that earlier refusal is still kept.
    DbECCodigo->SetOnValida([this](QObject*, bool& lValido) { lValido = NumeroValido() && lValido; });
    // Leaves lValido untouched, so a name that cannot be found does not hold the user in the
    // field.
    DbLCBEntidade->SetOnValida([this](QObject*, bool&) { CopiaNomeEntidade(); });
    DbENValor->SetOnValida([this](QObject*, bool&) { SaiValor(); });
    DbENValor->installEventFilter(this);

    cds()->AfterInsert = [this](TClientDataSet& ds) {
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        ds.FieldByName(u"PAGARRECEBER")->SetAsString(lado_);
        ds.FieldByName(u"DATA")->SetAsDateTime(Date());
        MostraUso();
    };
    // Copies the name once more at posting, so that it matches the key even if the key changed
    // without passing through the lookup's validation.
    cds()->BeforePost = [this](TClientDataSet&) { CopiaNomeEntidade(); };
    TClientDataSet::TDataSetNotifyEvent rolagem = cds()->AfterScroll;
    cds()->AfterScroll = [this, rolagem](TClientDataSet& ds) {
        if (rolagem) rolagem(ds);
        MostraUso();
    };
    // "Visualizar Títulos" only while browsing
    for (TNotifyEvent* evento : {&ToolBar->OnAfterModoConsulta, &ToolBar->OnAfterModoEdicao}) {
        TNotifyEvent anterior = *evento;
        // Each handler captures its own copy of this flag: entering browse mode enables the
        // button, entering edit mode disables it.
        const bool consulta = evento == &ToolBar->OnAfterModoConsulta;
        *evento = [this, anterior, consulta](QObject* s) {
            if (anterior) anterior(s);
            BtnVisualizarTitulos->setEnabled(consulta);
        };
    }

    // PreparaParametros looks up the first two by these same names and skips one it does not find,
    // so a rename must be made in both places.
    Parametros = {u"Fk_Empresas"_s, u"sPagarReceber"_s, u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"Codigo|Código;Data|Data;Descricao|Descrição;NomeEntidade|Entidades;Valor|Valor;"
                              "Observacao|Observação;Saldo|Saldo;DataLimite|DataLimite;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->InclusaoEmLote = true;
    ToolBar->Generator = u"G_NOTAEMPENHO"_s;
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) { AbreSelRelNotasEmpenho(this, lado_); };
    Grid->SetColunas({u"CODIGO"_s, u"DATA"_s, u"VALOR"_s, u"NOMEENTIDADE"_s, u"DESCRICAO"_s});
    resize(620, 560);
}

// The base fills the parameters first; the company and book set here then override whatever it
// gave them.
void TCadNotaEmpenho::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    TParams& p = cds()->Params();
    // the notes of the selected company itself (never of its group) and of this book
    if (TParam* e = p.FindParam(u"Fk_Empresas")) e->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    if (TParam* l = p.FindParam(u"sPagarReceber")) l->SetAsString(lado_);
}

void TCadNotaEmpenho::AposAbrir() {
    MostraUso();
}

// The used amount is derived, not read: with VALOR 1000.00 and SALDO 300.00 it shows 700.00. A
// null or absent field counts as zero.
void TCadNotaEmpenho::MostraUso() {
    const bool linha = cds()->Active() && !cds()->IsEmpty();
    const auto valor = [&](const char16_t* nome) {
        // The edit-state test lets a record still being inserted be read even if the dataset
        // reports itself empty.
        const TField* f = linha || cds()->EmEdicao() ? cds()->FindField(QString::fromUtf16(nome)) : nullptr;
        return f && !f->IsNull() ? f->AsCurrency() : Currency();
    };
    saldoMostrado_ = valor(u"SALDO");
    EdUtilizado->setText(TextoValor(valor(u"VALOR") - saldoMostrado_));
    EdSaldo->setText(TextoValor(saldoMostrado_));
}

bool TCadNotaEmpenho::eventFilter(QObject* Objeto, QEvent* Evento) {
    // Read from the text rather than the field, so that SaiValor compares two values obtained the
    // same way.
    if (Evento->type() == QEvent::FocusIn && Objeto == DbENValor)
        valorAoEntrar_ = Currency::FromDouble(ValorTextoNumerico(DbENValor->text()));
    return TCadastroBase::eventFilter(Objeto, Evento);
}

// Moves the shown balance by the change in the amount. From 1000.00 with a balance of 300.00,
// typing 1200.00 gives 1200.00 + (300.00 - 1000.00) = 500.00. The used part stays 700.00, which is
// why EdUtilizado is not rewritten.
void TCadNotaEmpenho::SaiValor() {
    if (!cds()->EmEdicao()) return;
    const Currency novo = Currency::FromDouble(ValorTextoNumerico(DbENValor->text()));
    if (novo == valorAoEntrar_) return;
    // only what is shown: the stored balance is the database's
    saldoMostrado_ = novo + (saldoMostrado_ - valorAoEntrar_);
    EdSaldo->setText(TextoValor(saldoMostrado_));
    // The new amount becomes the starting point, so validating again without a new focus-in does
    // not apply the same difference twice.
    valorAoEntrar_ = novo;
}

// Answers true outside editing and for a blank number, so only a typed number costs a query.
bool TCadNotaEmpenho::NumeroValido() {
    if (!cds()->EmEdicao()) return true;
    const QString numero = DbECCodigo->text().trimmed();
    if (numero.isEmpty()) return true;
    // Each public body numbers its own notes: a number repeats only within the same entity. The
    // number travels bound; the condition holds only the program's own values (keys as integers).
    const TField* fEntidade = cds()->FindField(u"FK_ENTIDADES"_s);
    // A null key and a 0 both mean no entity; such a note is compared only with others whose
    // FK_ENTIDADES is null.
    const int entidade = fEntidade && !fEntidade->IsNull() ? fEntidade->AsInteger() : 0;
    // Excluding the note's own PK lets an existing note keep its number when it is edited.
    const QString condicao =
        u"PK <> %1 and FK_EMPRESAS = %2 and PAGARRECEBER = '%3' and %4"_s.arg(cds()->PegaPk())
            .arg(Ambiente ? Ambiente->PkEmpresa : 0)
            .arg(lado_)
            .arg(entidade != 0 ? u"FK_ENTIDADES = %1"_s.arg(entidade) : u"FK_ENTIDADES is null"_s);
    // "2026ne 000005" is the number "2026NE000005": compared without case and blanks, as the
    // database compares them.
    if (ExisteRegistro(u"NotaEmpenho"_s, u"upper(replace(Codigo, ' ', ''))"_s, numero.toUpper().remove(u' '),
                       condicao, QString(), nullptr, true)) {
        MensagemComponente(u"Número de Nota de Empenho já existe."_s, 1, 2);
        return false;
    }
    return true;
}

// With no entity chosen, or none found under the key, the name is cleared so that the previous
// entity's name does not stay on the note. Does nothing outside editing or when the dataset has no
// NOMEENTIDADE field.
void TCadNotaEmpenho::CopiaNomeEntidade() {
    if (!cds()->EmEdicao()) return;
    TField* nome = cds()->FindField(u"NOMEENTIDADE"_s);
    if (!nome) return;
    const int entidade = cds()->FieldByName(u"FK_ENTIDADES")->AsInteger();
    QStringList v;
    if (entidade != 0 &&
        ExisteRegistro(u"Entidades"_s, u"PK"_s, QString::number(entidade), QString(), u"NOME"_s, &v, false))
        nome->SetAsString(v.value(0));
    else
        nome->Clear();
}

int AbreCadNotaEmpenho(QWidget* Owner, const QString& PagarReceber, int Pk) {
    return AbreCadastro(new TCadNotaEmpenho(Owner, PagarReceber), Pk);
}
