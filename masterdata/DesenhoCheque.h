#pragma once
// The cheque drawing of the cheque-model editor: a cheque on the printer's grid of lines and
// columns, with a sample of each printed part (value, the two lines of the amount in words, payee,
// place, day, month, year and bom para) where the model prints it. It follows the model's record.
#include <QString>
#include <QVector>
#include <QWidget>

class TClientDataSet;

struct TParteCheque {
    QString Nome;    // "Valor", "Extenso1", "Extenso2", "Favorecido", "Localidade", "Dia", "Mes", "Ano", "BomPara"
    int Linha = 0;   // 1-based printer line
    int Coluna = 0;  // 1-based printer column
    QString Amostra; // the sample text drawn there
};

class TDesenhoCheque : public QWidget {
    Q_OBJECT
public:
    explicit TDesenhoCheque(QWidget* Pai = nullptr);

    // Reads the positions of the model's record (nothing drawn without a record).
    void Atualiza(const TClientDataSet& Modelo);
    const QVector<TParteCheque>& Partes() const { return partes_; }
    int Linhas() const { return linhas_; }
    int Colunas() const;
    // Where a part is drawn (empty when the model does not print it).
    QRect RetanguloParte(const QString& Nome) const;

    QSize sizeHint() const override { return {520, 200}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRect Area() const;
    QVector<TParteCheque> partes_;
    int linhas_ = 0;
};
