#pragma once
// The apportionment panel that a form embeds: three tabs (financial classes, cost centres, areas),
// each a list of rows nested in the owner's record with its detail toolbar, item lookup,
// percentage and value edits and totals; the centre and area tabs also hold the template combo.
// The rows follow the owner's total, emission date and history text, are proposed from a template
// or a standard history, and are checked before the owner is saved. What differs per owner (its
// origin field, its total, its date and history, the message of a fully apportioned amount, debit
// or credit) comes from the host.
#include "payables/FuncoesApropriacao.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTabWidget;
class QWidget;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvGroupBoxDetalhe;
class TCvToolBar;
class TCvToolBarDetalhe;
class TDataSource;

struct THospedeApropriacoes {
    QString CampoOrigem = QStringLiteral("FK_TITULOPAGARRECEBER");
    QString MensagemTotalApropriado = QStringLiteral("O Título já está totalmente Apropriado.");
    QString DebitoCredito = QStringLiteral("D");
    // The owner's amount (VALORTOTAL of a título), emission date and history text.
    std::function<Currency()> ValorTotal;
    std::function<TDateTime()> Data;
    std::function<QString()> Historico;
    // The nested lists in the owner's record and its template fields.
    QString DetalheClasses = QStringLiteral("QApropriacaoClassFinanceira");
    QString DetalheCentros = QStringLiteral("QApropriacaoCentroCusto");
    QString DetalheAreas = QStringLiteral("QApropriacaoAreas");
    QString CampoRateioCentroCusto = QStringLiteral("FK_RATEIOCENTROCUSTO");
    QString CampoRateioAreas = QStringLiteral("FK_RATEIOAREASEMPRESA");
    // Owners whose direction changes (a bank movement): the current one, in place of DebitoCredito.
    std::function<QString()> DebitoCreditoAtual;
    // The message of a row value that would pass the owner's amount (empty: the título's).
    QString MensagemValorExcedido;
    // False where a template in the owner does not lock its list (the configuration's lock is
    // the títulos').
    bool BloqueiaComRateio = true;
    // Whether the lists may be changed at all now; when not, the obligations are not checked
    // (the rows belong to the process that made the owner). Empty: always.
    std::function<bool()> ApropriacaoEditavel;
    // Whether a changed history replaces the owner's text and clears the lists its templates
    // name (empty: always).
    std::function<bool()> SubstituiTextoHistorico;
    // A history left unchanged proposes its items again only into an empty list (otherwise each
    // exit appended another 100 % row).
    bool ReaplicaHistoricoSoSeMudou = false;
    // The focus that enters the classes' group from outside goes to its "Inclue" (while enabled).
    bool FocoInclueNasClasses = false;
};

// One of the three lists.
struct TListaApropriacoes {
    TListaApropriacao Tipo;
    QString CampoItem, CodigoItem, DescricaoItem, CampoPercentualTotal;
    QWidget* Aba = nullptr;
    TCvClientDataSet* cds = nullptr;
    TDataSource* Fonte = nullptr;
    TCvGroupBoxDetalhe* Grupo = nullptr;
    TCvToolBarDetalhe* ToolBar = nullptr;
    TCvDbLookupComboBox* Item = nullptr;
    TCvDbEditNum* Percentual = nullptr;
    TCvDbEditNum* Valor = nullptr;
    TCvDbEditNum* TotalPercentual = nullptr;
    TCvDbEditNum* TotalValor = nullptr;
    TCvDbGrid* Grid = nullptr;
    TCvDbLookupComboBox* Rateio = nullptr; // centres and areas
    QString CampoRateio;                   // of the owner
    QString Detalhe;
    // The row's percentage and value when its edit began (each list keeps its own).
    TPercentual PercentualEntrada = 0;
    Currency ValorEntrada;
    // What the percentage and value edits held when they last got the focus: leaving an edit
    // recomputes the other field only when the clerk changed it since.
    std::optional<TPercentual> PercentualNoFoco;
    std::optional<Currency> ValorNoFoco;
    QString TextoRateioAnterior;
};

class TPainelApropriacoes : public QObject {
    Q_OBJECT
public:
    TPainelApropriacoes(QTabWidget* Paginas, TCvToolBar* ToolBarMestre, TClientDataSet* Mestre,
                        TDataSource* FonteMestre, THospedeApropriacoes Hospede);
    ~TPainelApropriacoes() override;

    TListaApropriacoes Classes, Centros, Areas;
    TListaApropriacoes* Lista(TListaApropriacao Tipo);

    // Binds the lists to the owner's nested datasets (after the owner's dataset is open).
    void LigaDetalhes();
    // Each tab shown only when the configuration uses its classification.
    void MostraAbas();

    // The rows of a list as the engine sees them, and their values written back by position.
    static TApropriacoes LeLista(TClientDataSet& Lista, const QString& CampoItem, const QString& CampoOrigem);
    void GravaValores(TListaApropriacoes& L, const TApropriacoes& Linhas);
    Currency SomaValor(const TListaApropriacoes& L) const;
    TPercentual SomaPercentual(const TListaApropriacoes& L) const;

    // The owner's total, date or history text changed.
    void Redistribui();
    void AtualizaData(TDateTime Data);
    void AtualizaHistorico(const QString& Historico);
    void AtualizaDebitoCredito(const QString& DebitoCredito);

    // Replaces (template) or completes (single item) a list as the history or the template asks.
    void AplicaRateio(TListaApropriacoes& L, int Item, int Rateio);
    // The template combo was left: a changed template is applied (asked first when rows exist).
    void SaiRateio(TListaApropriacoes& L);
    // The history combo was left while editing; Mudou when it names another history now.
    void AplicaHistorico(int PkHistorico, bool Mudou);
    // The six checks before the owner is saved: the first failure shows its tab and message.
    bool VerificaGravacao();

    // A row's value (percentage) edit was left: the percentage (value) follows a changed entry.
    void SaiValor(TListaApropriacoes& L);
    void SaiPercentual(TListaApropriacoes& L);

    // Whether the lists may be changed by hand (False with a template and the configuration's lock).
    bool RateioBloqueado(const TListaApropriacoes& L) const;

private:
    void CriaLista(TListaApropriacoes& L, QTabWidget* Paginas, const QString& NomeAba,
                   const QString& TituloAba, const QString& Sufixo);
    void CopiaItem(TListaApropriacoes& L);
    bool ValidaItem(TListaApropriacoes& L);
    bool ValidaValor(TListaApropriacoes& L);
    bool ValidaPercentual(TListaApropriacoes& L);
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    Currency Total() const;
    bool Editando() const;
    QString DebitoCredito() const;

    QTabWidget* paginas_;
    TCvToolBar* mestreToolBar_;
    TClientDataSet* mestre_;
    TDataSource* fonteMestre_;
    THospedeApropriacoes hospede_;
    std::vector<std::unique_ptr<TCvClientDataSet>> datasets_;
};
