#pragma once
// "Apropriações por ...": the appropriations of one dimension (financial class, cost centre or
// area) on the maintenance toolbar. Every row is browsed; only manual rows ("Avulso": of no
// settlement line, título or bank movement) are entered, changed and deleted here, and "Ir" opens
// the origin of the others. One form class driven by the dimension's description.
#include "analysis/Apropriacoes.h"
#include "components/LibCadastroBase.h"

class QLineEdit;
class QToolButton;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;

struct TDimensaoCadAprop {
    TDimensaoAprop Dimensao;
    const char16_t* NomeForm;
    const char16_t* Caption;
    const char16_t* Provider;
    const char16_t* CampoChave;     // FK_CLASSFINANCEIRA, FK_CENTROCUSTO, FK_AREAS
    const char16_t* CampoDescricao; // DESCRICAOCLASSFINANCEIRA, ...
    const char16_t* Tabela;
    const char16_t* ColunaCodigo;
    const char16_t* NomeLookup;
    const char16_t* Legenda; // of the lookup and of the grid's description column
    const char16_t* LegendaPesquisa;
    const char16_t* LegendaHistorico;
    const char16_t* AberturaCadastro;
    const char16_t* AberturaConsulta; // the lookup's search button (none: the list)
    const char16_t* AberturaImprime;
};

const TDimensaoCadAprop& DimensaoCadAprop(TDimensaoAprop Dimensao);

class TCadApropriacao : public TCadastroBase {
    Q_OBJECT
public:
    TCadApropriacao(QWidget* Owner, const TDimensaoCadAprop& Dimensao);
    ~TCadApropriacao() override;

    bool Inicializa(int Pk) override;
    // The origin keys of the current row.
    TOrigemApropriacao OrigemAtual() const;
    // Refuses ("Este Lançamento não é Avulso.") a row that is not manual.
    bool LancamentoAvulso();
    // Opens the current row's origin.
    void IrOrigem();

    TCvDbEditDate* DbEDData = nullptr;
    TCvDbComboBox* DbCBTipoMovimento = nullptr;
    TCvDbLookupComboBox* DbLCBDimensao = nullptr;
    TCvDbEditChar* DbECHistorico = nullptr;
    TCvDbEditNum* DbENValor = nullptr;
    QLineEdit* EdOrigem = nullptr;
    QToolButton* BtnIr = nullptr;

private:
    void MostraOrigem();
    void HabilitaIr();
    const TDimensaoCadAprop& dim_;
};

void AbreCadApropClassFinanceira(QWidget* Owner);
void AbreCadApropCentroCusto(QWidget* Owner);
void AbreCadApropAreas(QWidget* Owner);
