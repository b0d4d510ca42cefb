#pragma once
// The chart of accounts of the outside accounting system and its copy into the company's chart.
// The source is the table `Plano` of that system's Access database; a reader returns its rows
// as text, and the copy replaces the rows of the company's chart dataset with them.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class TClientDataSet;

// One row of `Plano`, every column as text.
struct TContaPlanoExterno {
    QString Reduzido;
    QString Conta;
    QString Descricao;
    QString Tipo;
    QString FlagCentro;
    QString Deletado;
};

// Reads the source chart of a file. Raises Exception with a readable message when the file
// cannot be read as the source chart (not an Access database, no table `Plano`, a column
// missing).
class TLeitorPlanoContas {
public:
    virtual ~TLeitorPlanoContas() = default;
    virtual QList<TContaPlanoExterno> LePlano(const QString& Arquivo) = 0;
};

// The reader of Access files (libmdb): the whole table is read once; the file name travels as a
// path, never inside a connection text.
class TLeitorPlanoContasMdb : public TLeitorPlanoContas {
public:
    QList<TContaPlanoExterno> LePlano(const QString& Arquivo) override;
};

// Replaces the rows of the chart dataset (open, in browse state) with the source rows: every row
// deleted, then one row per source row whose `Deletado` is not "S", in source order, with
// CODIGOCONTA as read, CODIGOREDUZIDO, DESCRICAO without outer blanks, USACENTROCUSTOS =
// FlagCentro and SINTETICO "S" only for Tipo "S"; CamposEmpresa fills each new row's company
// fields. The new rows take the keys PrimeiraChave, PrimeiraChave + 1... The changes stay in
// the dataset's change log for one apply.
// The rows of the source that are copied (those not deleted).
int ContasAImportar(const QList<TContaPlanoExterno>& Fonte);
void CopiaPlanoContas(TClientDataSet& Plano, const QList<TContaPlanoExterno>& Fonte, int64_t PrimeiraChave,
                      const std::function<void(TClientDataSet&)>& CamposEmpresa);
