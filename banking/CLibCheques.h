#pragma once
// Printing of the company's own cheques from a cheque model: the faces on the print engine's text
// grid (loose sheets or continuous forms) or on a serial cheque printer, the back side with the
// payment's description and a full-page copy of each cheque with the títulos it paid.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TClientDataSet;
class TCvClientDataSet;
class TCvRelatorio;

// One row of CONFIGURACAOCHEQUE as printing reads it; lines counted from the top of one cheque.
struct TModeloCheque {
    int ColunaDia = 0, LinhaBomPara = 0, ColunaBomPara = 0, NumeroLinhasCheque = 0;
    int QtdeColunasFormulario = 0, Posicao2Coluna = 0, QtdeLinhasApular = 0, ChequesAntesDePularLinhas = 0;
    int TipoImpressao = 0; // 1 loose sheet, 2 continuous form, 3 serial cheque printer
    QString SaltoLinha;    // "6": 6 lines per inch, anything else 8
    int LinhaValorCheque = 0, ColunaValorCheque = 0;
    int LinhaExtenso1 = 0, ColunaExtenso1 = 0, TamanhoExtenso1 = 0;
    int LinhaExtenso2 = 0, ColunaExtenso2 = 0, TamanhoExtenso2 = 0;
    int LinhaFavorecido = 0, ColunaFavorecido = 0;
    int LinhaLocalidadeData = 0, ColunaLocalidade = 0, ColunaMes = 0, ColunaAno = 0;
    QString Compactado, Ano4Casas, ImprimeVerso;
    int LinhaVerso = 0, ColunaVerso = 0, TamanhoDescricaoVerso = 0;

    // The current row of a dataset holding the model's columns (names in any capitals).
    static TModeloCheque De(const TClientDataSet& Modelo);
};

// The amount in figures as the cheque face shows it: "# R$ 1.234,56 #".
QString ValorFaceCheque(Currency Valor);
// The amount in words on the two lines of the model: the first line starts after
// TAMANHOEXTENSO2 - TAMANHOEXTENSO1 blanks, both lines justified and filled with "*". False when
// the words need more than the two lines: what is left out would make the cheque say less in
// words than in figures.
bool ExtensoCheque(Currency Valor, int TamanhoExtenso1, int TamanhoExtenso2, QString& Linha1,
                   QString& Linha2);
// The record one cheque sends to a serial cheque printer (characters of code page 1252).
QString RegistroImpressoraCheque(Currency Valor, const QString& CodigoBanco, TDateTime DataEmissao,
                                 const QString& Favorecido, const QString& Localidade);
// The month name as the cheque face prints it: nine characters, blank-padded.
QString MesCheque(TDateTime Data);

class TCvCheques : public QObject {
public:
    explicit TCvCheques(QObject* Owner = nullptr);
    ~TCvCheques() override;

    // Reads the model of that key (0 = none) through the generic provider.
    void SetModeloCheque(int PkModelo);
    // The model already read (used where the model row is at hand).
    void DefineModelo(int PkModelo, const TModeloCheque& Modelo);
    int PkModelo() const { return pkModelo_; }
    const TModeloCheque& Modelo() const { return modelo_; }
    // The cheques to print and, optionally (nullptr), the títulos each settlement paid.
    void DefineDataSets(TClientDataSet* Cheques, TClientDataSet* Pagamentos);

    // Prints every cheque of the dataset by the model's kind; True when all came out, then
    // offers the back side.
    bool ImprimeCheques(int PortaCom);
    // The back side of the current cheque.
    void ImprimeVerso(bool Pergunta, int PortaCom);
    // One copy page per cheque.
    void ImprimeCopias(bool Pergunta);
    // The copy page of the current cheque (inside the copy job).
    void ImprimeCopiaCheque();

    // The back side's text of the current cheque: its description, else the títulos'
    // histories of its settlement.
    QString TextoVerso() const;

    TCvRelatorio* RelCheques() const { return relCheques_; }
    TCvRelatorio* RelCopias() const { return relCopias_; }
    TCvRelatorio* RelVerso() const { return relVerso_; }

private:
    bool SemModelo() const;
    // Whether the amount in words of every cheque fits in the model's two lines (told when not).
    bool ExtensosCabem();
    void AplicaConfiguracaoImpressora();
    void RestauraImpressora();
    void ImprimeUmCheque(int& Contador);
    void ImprimeFolhaSolta();
    void ImprimeFormularioContinuo();
    void ImprimeVersoTexto();
    // Opens the port at 9600 8N1 and writes the text; a port out of range or that cannot be
    // opened is reported and gives False.
    bool EnviaImpressoraCheque(const QString& Texto, int PortaCom);
    void CabecalhoCopia(int& Linha);
    void LinhaNumeroCheque(int& Linha);
    void CabecalhoTitulosCopia(int& Linha);

    TCvRelatorio* relCheques_ = nullptr;
    TCvRelatorio* relCopias_ = nullptr;
    TCvRelatorio* relVerso_ = nullptr;
    int pkModelo_ = 0;
    TModeloCheque modelo_;
    TClientDataSet* cheques_ = nullptr;
    TClientDataSet* pagamentos_ = nullptr;
    QString textoVerso_;
};
