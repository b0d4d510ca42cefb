#pragma once
// The frame shared by the two apportionment-table registers (over areas, over cost centres): a
// coded table of the owner with its lines, each line an item and its percentage, edited through a
// detail toolbar and saved with the table in one apply. The total of the lines is shown in
// "% Total Rateado" with two decimals, and the 100 % rules read it from there.
#include "components/LibCadastroBase.h"

#include <memory>

class TCvClientDataSet;
class TCvDbEditNum;
class TCvDbEditChar;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;
class TDataSource;

// What differs between the two registers.
struct TDefRateio {
    QString Nome, Titulo, Modulo, Provider;
    QString Tabela;          // of the master, for the code check
    QString TabelaNumeracao; // automatic numbering rule
    QString Generator, GeneratorLinhas;
    QString Detalhe;   // nested dataset field of the lines
    QString CampoLink; // the lines' link to the master's PK
    QString CampoItem; // the item's key in a line
    QString CampoPercentual;
    QString CodigoItem, DescricaoItem;    // read-only columns of the item in a line
    QString TabelaItem, ColunaCodigoItem; // the item's table and code column
    QString NomeLookup, LegendaItem, SqlLookup, AliasItem, AberturaItem, ConsultaItem;
    bool PercentualObrigatorio = false;
    QString AberturaRelatorio;
};

class TCadRateioBase : public TCadastroBase {
    Q_OBJECT
public:
    TCadRateioBase(QWidget* owner, const TDefRateio& Def);
    ~TCadRateioBase() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvGroupBoxDetalhe* GBRateio;
    TCvToolBarDetalhe* ToolBarRateio;
    TCvDbLookupComboBox* DbLCBItem;
    TCvDbEditNum* DbENPercentual;
    TCvDbEditNum* DbENTotalRateado;
    TCvDbGrid* GridRateio;
    TCvClientDataSet* cdsLinhas() const { return cdsLinhas_.get(); }

    // The total as "% Total Rateado" shows it (two decimals).
    double TotalRateado() const;
    // The total of the lines with their six decimals.
    double TotalExato() const;
    // The percentage typed for the current line keeps the total within 100 % (else the message).
    bool PercentualValido();
    // The stored lines add up to more than 100 % (checked when the table is saved).
    bool LinhasPassamDeCem() const;

    void AposAbrir() override;

private:
    void CopiaItem();
    TDefRateio def_;
    std::unique_ptr<TCvClientDataSet> cdsLinhas_;
    TDataSource* fonteLinhas_;
    double percentualEntrada_ = 0.0;
};
