#pragma once
// The base of the graphic boleto print components: the container it prints, the layout, the
// output (preview, printer, file and filter), the margins and the bank logo of each title.
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class TCvBoleto;

enum TCvBolLayOut : int {
    lPadrao = 0,
    lCarne = 1,
    lFatura = 2,
    lPadraoEntrega = 3,
    lReciboTopo = 4,
    lPadraoEntrega2 = 5,
    lFaturaDetal = 6,
    lTermica80mm = 7,
    lPadraoPIX = 8,
    lPrestaServicos = 9,
    lCarneA5 = 10,
};

enum TCvBoletoFCFiltro : int { fiNenhum = 0, fiPDF = 1, fiHTML = 2, fiJPG = 3 };

class TCvBoletoFCClass : public QObject {
public:
    // (Sender, PictureLogo, NumeroBanco): fills the picture or leaves it empty (no logo).
    using TObterLogo = std::function<void(QObject* Sender, QImage& PictureLogo, int NumeroBanco)>;

    explicit TCvBoletoFCClass(QObject* Owner = nullptr);
    ~TCvBoletoFCClass() override;

    TCvBoleto* CvBoleto() const { return boleto_; }
    // Links both ways: the container's print component becomes this one (and an earlier
    // container lets go of it).
    void SetCvBoleto(TCvBoleto* Boleto);

    TCvBolLayOut LayOut = lPadrao;
    bool MostrarPreview = true;
    bool MostrarSetup = true;
    bool MostrarProgresso = true;
    TCvBoletoFCFiltro Filtro = fiNenhum;
    QString SoftwareHouse;
    QString PrinterName;
    QString PdfSenha;
    QString TituloPreview;
    bool CalcularNomeArquivoPDFIndividual = true;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    // Millimetres.
    double MargemSuperior = 10, MargemInferior = 10, MargemEsquerda = 10, MargemDireita = 10;
    TObterLogo OnObterLogo;
    // One title only (its index in the container's list); -1 prints them all.
    int IndiceImprimirIndividual = -1;

    int NumCopias() const { return numCopias_; }
    // A negative count is stored as 0 (the printer's own count is then kept).
    void SetNumCopias(int Valor) { numCopias_ = Valor < 0 ? 0 : Valor; }

    // Empty: the program's folder + "Logos".
    QString DirLogo() const;
    void SetDirLogo(const QString& Valor) { dirLogo_ = Valor; }
    // Without a folder the program's folder is taken; an empty name is "boleto".
    QString NomeArquivo() const;
    // Trimmed.
    void SetNomeArquivo(const QString& Valor) { nomeArquivo_ = Valor.trimmed(); }

    // The logo of a bank: by OnObterLogo when assigned, else the file of the bank number
    // zero-filled to 3 in DirLogo (".png" when it exists, else ".bmp"); null when none.
    QImage ObtemLogo(int NumeroBanco);

private:
    TCvBoleto* boleto_ = nullptr;
    int numCopias_ = 1;
    QString dirLogo_, nomeArquivo_;
};
