/*
 * Sets dataset parameters by name and fills combo boxes with key and text pairs read by query.
 * PreparaParametros comes first, then the two setters, then the caller opens the dataset. The
 * combo fillers all end in PreencheCombo, which puts an item with key 0 at the top; ChaveCombo and
 * PosicionaCombo rely on that item to stand for no choice. BotaoCadastroCombo combines these to
 * reload a list after its register was open and restore or change the choice.
 */
#include "payables/ListasCicloParcelas.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Params.h"

#include "framework/LibAberturas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

QString TextoLado(QChar PagarReceber) {
    return PagarReceber == u'P' ? u"Pagar"_s : u"Receber"_s;
}

QString EntidadeLado(QChar PagarReceber) {
    return PagarReceber == u'P' ? u"Fornecedor"_s : u"Cliente"_s;
}

namespace {

// Every parameter of that name (a statement may use a name more than once); one is created when
// the list has none.
template <typename Atribui>
void Atribuir(TClientDataSet& DataSet, TFieldType Tipo, const QString& Nome, Atribui atribui) {
    // Names are compared without regard to case, so a parameter that differs only in case is
    // reused and no second one is created beside it.
    bool achou = false;
    for (TParam& p : DataSet.Params())
        if (p.Name().compare(Nome, Qt::CaseInsensitive) == 0) {
            atribui(p);
            achou = true;
        }
    if (!achou) atribui(DataSet.Params().CreateParam(Tipo, Nome));
}

} // namespace

void DefineParametroCiclo(TClientDataSet& DataSet, TFieldType Tipo, const QString& Nome, const QVariant& Valor) {
    Atribuir(DataSet, Tipo, Nome, [&](TParam& p) {
        p.Clear();
        if (!Valor.isValid()) return;
        // Every type other than ftString goes through toInt, so amounts with decimals and dates do
        // not belong here; dates have DefineParametroData.
        if (Tipo == ftString)
            p.SetAsString(Valor.toString());
        else
            p.SetAsInteger(Valor.toInt());
    });
}

void DefineParametroData(TClientDataSet& DataSet, const QString& Nome, TDateTime Valor) {
    Atribuir(DataSet, ftDate, Nome, [&](TParam& p) { p.SetAsDate(Valor); });
}

void PreparaParametros(TClientDataSet& DataSet) {
    // Clearing also drops the parameters that Atribuir created for an earlier opening.
    DataSet.Params().Clear();
    DataSet.FetchParams();
}

// Sql must return the columns PK and TEXTO. Without Ambiente or its RemoteServer the combo is left
// with just its empty item. Clearing and adding items change the current index, so a caller whose
// listeners must not react has to block the combo's signals.
void PreencheCombo(QComboBox* Combo, const QString& TextoVazio, const QString& Sql,
                   std::initializer_list<std::pair<QString, QVariant>> Parametros) {
    Combo->clear();
    Combo->addItem(TextoVazio, 0);
    if (!Ambiente || !Ambiente->RemoteServer) return;
    auto ds = CriaConsultaGenerica(Sql, Parametros);
    ds->Open();
    for (ds->First(); !ds->Eof(); ds->Next())
        Combo->addItem(ds->FieldByName(u"TEXTO")->AsString().trimmed(), ds->FieldByName(u"PK")->AsInteger());
}

void PreencheEntidadesLado(QComboBox* Combo, QChar PagarReceber, const QString& TextoVazio) {
    // The parentheses keep the three alternatives under the "and" that precedes them. Without
    // them, carriers and expense entities of other companies would be listed too.
    const QString lado = PagarReceber == u'P'
                             ? u"(E.FORNECEDOR = 'S' or E.TRANSPORTADORA = 'S' or E.DESPESA = 'S')"_s
                             : u"E.CLIENTE = 'S'"_s;
    PreencheCombo(Combo, TextoVazio,
                  u"select E.PK, E.NOME as TEXTO from ENTIDADES E\n"
                  "where (E.FK_EMPRESAS = :EMPRESA or E.FK_GRUPOEMPRESAS = :GRUPO) and "_s +
                      lado + u"\norder by E.NOME, E.PK"_s,
                  {{u"EMPRESA"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                   {u"GRUPO"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0}});
}

// In SQL a null makes the whole concatenation null, so coalesce covers the suffix alone: an
// account without an agency or bank name still shows its number. A null ATIVO counts as active.
// Only a fixed column name replaces %1; the company goes in as a parameter.
void PreencheContasEmpresa(QComboBox* Combo, const QString& TextoVazio, bool NomeAgencia) {
    PreencheCombo(
        Combo, TextoVazio,
        u"select C.PK, trim(C.CONTACORRENTE) || coalesce(' - ' || trim(%1), '') as TEXTO\n"
        "from CONTACORRENTE C\n"
        "left join AGENCIAS AG on AG.PK = C.FK_AGENCIAS\n"
        "left join BANCOS B on B.PK = AG.FK_BANCOS\n"
        "where C.FK_EMPRESAS = :EMPRESA and coalesce(C.ATIVO, 'S') = 'S'\n"
        "order by C.CONTACORRENTE, C.PK"_s.arg(NomeAgencia ? u"AG.NOMEAGENCIA"_s : u"B.DESCRICAO"_s),
        {{u"EMPRESA"_s, Ambiente ? Ambiente->PkEmpresa : 0}});
}

void PreencheTiposPagamento(QComboBox* Combo, QChar PagarReceber, const QString& TextoVazio) {
    PreencheCombo(
        Combo, TextoVazio,
        u"select T.PK, T.DESCRICAO as TEXTO from TIPOPAGAMENTORECEBIMENTO T\n"
        "where "_s +
            (PagarReceber == u'P' ? u"T.USANOCONTASPAGAR = 'S'"_s : u"T.USANOCONTASRECEBER = 'S'"_s) +
            u"\norder by T.CODIGO, T.PK"_s,
        {});
}

// A combo with no current item and one on its empty item both answer 0.
int ChaveCombo(const QComboBox* Combo) {
    return Combo->currentIndex() < 0 ? 0 : Combo->currentData().toInt();
}

void PosicionaCombo(QComboBox* Combo, int Chave) {
    const int i = Combo->findData(Chave);
    // A key that is not in the list falls back to the first item, the empty one.
    Combo->setCurrentIndex(i < 0 ? 0 : i);
}

QToolButton* BotaoCadastroCombo(QComboBox* Combo, const QString& Abertura, std::function<void()> Recarrega,
                                QWidget** Linha) {
    // The row is created while the combo still has its old parent; once the combo is moved into
    // the row, parentWidget would return the row itself. The button's name is built from the
    // combo's, so the combo must be named before this call.
    auto* linha = new QWidget(Combo->parentWidget());
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    Combo->setParent(linha);
    h->addWidget(Combo, 1);
    auto* b = new QToolButton(linha);
    b->setObjectName(u"BtnAdicional"_s + Combo->objectName());
    b->setText(u"+"_s);
    b->setToolTip(u"Cadastro"_s);
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(AberturaRegistrada(Abertura));
    h->addWidget(b);
    // The combo is the connection's context object, so the handler that captures it is
    // disconnected when the combo is destroyed.
    QObject::connect(b, &QToolButton::clicked, Combo, [Combo, Abertura, Recarrega] {
        const int antes = ChaveCombo(Combo);
        const QVariant r = ExecutaAbertura(Abertura, Combo->window(), {antes});
        // a list that may not be changed keeps its choice whatever the register answers
        const int depois = r.isValid() && Combo->isEnabled() ? r.toInt() : 0;
        {
            // the register may have added or renamed rows; the list tells only a change of choice
            const QSignalBlocker quieto(Combo);
            if (Recarrega) Recarrega();
            PosicionaCombo(Combo, depois != 0 ? depois : antes);
        }
        // Listeners hear at most one change, after the reload. If key 7 was chosen and the
        // register answers 12, they are told once; if it answers 0 and 7 is still listed, they
        // hear nothing. If the wanted key is no longer listed, the choice becomes 0 and that is
        // told as well.
        if (ChaveCombo(Combo) != antes) emit Combo->currentIndexChanged(Combo->currentIndex());
        if (Combo->isEnabled()) Combo->setFocus();
    });
    if (Linha) *Linha = linha;
    return b;
}
