-- The tables of the built-in server, made in every server database when it
-- opens (nothing here replaces what is already there). Text columns compare
-- without regard to case, as the server's collation does; dates are ISO text.

-- The linked servers: a name bound to a Jet file (Provider 'Jet') or to a
-- folder of dBase files (Provider 'dBASE'). DataSource is the path as the
-- server sees it ("D:\BAZEDATE\..." is the host's share D).
CREATE TABLE IF NOT EXISTS LinkedServers(
    Name TEXT(128) PRIMARY KEY COLLATE NOCASE,
    Provider TEXT(20) NOT NULL COLLATE NOCASE,
    DataSource TEXT(255) NOT NULL
);

-- The block register: one row per block staircase (or per block without
-- staircases). The order of the columns is shown by position.
CREATE TABLE IF NOT EXISTS nombloc(
    Cod INTEGER PRIMARY KEY,
    COD_ASOC INTEGER,
    COD_PT INTEGER,
    BLOC TEXT(20) COLLATE NOCASE,
    SCARA TEXT(10) COLLATE NOCASE,
    NR_SC INTEGER,
    NR_AP INTEGER,
    "SET" DOUBLE,
    NR_CAM INTEGER,
    AP_1CAM INTEGER,
    AP_2CAM INTEGER,
    AP_3CAM INTEGER,
    AP_4CAM INTEGER,
    AP_5CAM INTEGER,
    ZonaUnitara BIT,
    Latlng TEXT(50) COLLATE NOCASE,
    Comment TEXT(255) COLLATE NOCASE,
    Image TEXT(255) COLLATE NOCASE,
    ImageWidth INTEGER,
    ImageHeight INTEGER
);
CREATE INDEX IF NOT EXISTS nombloc_asoc ON nombloc(COD_ASOC);
CREATE INDEX IF NOT EXISTS nombloc_pt ON nombloc(COD_PT);

-- Substations and boiler plants with their map position.
CREATE TABLE IF NOT EXISTS nomptct(
    cod INTEGER PRIMARY KEY,
    Denumire TEXT(50) COLLATE NOCASE,
    adresa TEXT(100) COLLATE NOCASE,
    latlng TEXT(50) COLLATE NOCASE
);

-- Heat meters, one row per meter and month from the meter's installation:
-- its PT/CT and circuit, the heat it recorded (CONS_PT2) and the heat billed
-- on it (CONSUM_ABO), the month's hours, persons and square metres, the
-- coefficients in Gcal per hour and person (COEF_GCH, hot water) or per hour
-- and square metre (COEF_GCMP, heating), and the readings of its three
-- registers with their marks (Null indices: no reading that month).
CREATE TABLE IF NOT EXISTS Contori(
    COD INTEGER NOT NULL,
    An INTEGER NOT NULL,
    Luna INTEGER NOT NULL,
    NR_PERS INTEGER,
    MP DOUBLE,
    PT INTEGER,
    TIP TEXT(3) COLLATE NOCASE,
    NIVEL INTEGER,
    DEN_PT TEXT(60) COLLATE NOCASE,
    DEN_C TEXT(50) COLLATE NOCASE,
    ORE_APA INTEGER,
    ORE_INC INTEGER,
    CONS_PT2 DOUBLE,
    CONSUM_ABO DOUBLE,
    COEF_GCH DOUBLE,
    COEF_GCMP DOUBLE,
    INDEX_V1 DOUBLE, INDEX_N1 DOUBLE, COEF_TRS1 DOUBLE,
    INDEX_V2 DOUBLE, INDEX_N2 DOUBLE, COEF_TRS2 DOUBLE,
    INDEX_V3 DOUBLE, INDEX_N3 DOUBLE, COEF_TRS3 DOUBLE,
    M11 INTEGER, M12 INTEGER, M21 INTEGER, M22 INTEGER, M31 INTEGER, M32 INTEGER,
    PRIMARY KEY(COD, An, Luna)
);
CREATE INDEX IF NOT EXISTS Contori_PT ON Contori(PT, An, Luna);
-- A meter's latest month is one seek: the meter list and the means read it.
CREATE INDEX IF NOT EXISTS Contori_Luna ON Contori(COD, An * 12 + Luna);

-- The town's monthly mean outdoor temperature (degrees Celsius); a month the
-- weather service gave nothing for has no row.
CREATE TABLE IF NOT EXISTS TemperaturiLunare(
    An INTEGER NOT NULL,
    Luna INTEGER NOT NULL,
    TEMP_MEDIE DOUBLE,
    PRIMARY KEY(An, Luna)
);

-- The accounts billed on the meters, one row per account and month, as the
-- month folders' Asoc.dbf and Privat.dbf hold them (CODA and CODI: the hot
-- water and the heating meter).
CREATE TABLE IF NOT EXISTS ConsumAbonati(
    An INTEGER NOT NULL,
    Luna INTEGER NOT NULL,
    cod_abon INTEGER NOT NULL,
    nume TEXT(40) COLLATE NOCASE,
    CODA INTEGER,
    CODI INTEGER,
    ore_apa INTEGER,
    ore_inc INTEGER,
    nr_prs INTEGER,
    apa_rob DOUBLE,
    mp DOUBLE,
    consum_apa DOUBLE,
    consum_inc DOUBLE
);
CREATE INDEX IF NOT EXISTS ConsumAbonati_A ON ConsumAbonati(CODA, An, Luna);
CREATE INDEX IF NOT EXISTS ConsumAbonati_I ON ConsumAbonati(CODI, An, Luna);

-- The associations' outstanding balance, and the date it was taken.
CREATE TABLE IF NOT EXISTS SoldAsoc(
    Cod INTEGER PRIMARY KEY,
    Energie DOUBLE,
    Penalizari DOUBLE
);
CREATE TABLE IF NOT EXISTS SoldAsoc_Data(
    DataSold DATETIME
);

-- Receipts of associations and of private customers.
CREATE TABLE IF NOT EXISTS rulajasoc(
    Cod INTEGER,
    Data DATETIME,
    Suma DOUBLE
);
CREATE TABLE IF NOT EXISTS rulajpriv(
    Cod INTEGER,
    Data DATETIME,
    Suma DOUBLE
);
-- A year's receipts are a range of dates.
CREATE INDEX IF NOT EXISTS rulajasoc_Data ON rulajasoc(Data);
CREATE INDEX IF NOT EXISTS rulajpriv_Data ON rulajpriv(Data);

-- Automated substations and surveillance cameras that answer an echo.
CREATE TABLE IF NOT EXISTS ipPT(
    Cod INTEGER PRIMARY KEY,
    Nume TEXT(50) COLLATE NOCASE,
    IP_Address TEXT(50)
);
-- Cameras of the supervised sites, one row per camera: the site's code, its
-- name and its address first (the echo reads those), then the camera's own
-- settings. Names compare without regard to case, so ipCAM and Ipcam are this
-- one table.
CREATE TABLE IF NOT EXISTS ipCAM(
    Cod INTEGER NOT NULL,
    Denumire TEXT(50) COLLATE NOCASE,
    AdresaIP TEXT(50),
    NumeCamera TEXT(50) COLLATE NOCASE,
    Utilizator TEXT(50),
    parola TEXT(50),
    port INTEGER,
    sirconectare TEXT(255),
    Mod INTEGER
);

-- The heating networks of a substation (line geometry as text) and its
-- map points.
CREATE TABLE IF NOT EXISTS etape(
    cod INTEGER NOT NULL,
    Retea LONGTEXT COLLATE NOCASE,
    ReteaColor TEXT(20),
    ReteaInfo TEXT(255) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS nomRetele(
    cod INTEGER NOT NULL,
    latlng TEXT(50),
    Denumire TEXT(50) COLLATE NOCASE,
    Comment TEXT(255) COLLATE NOCASE
);

-- The tenants' individual invoices: one row per tenant and billed month,
-- with the hot-water and heating Gcal and their value in lei.
CREATE TABLE IF NOT EXISTS FacturiLocatari(
    Cod INTEGER NOT NULL,
    An INTEGER NOT NULL,
    Luna INTEGER NOT NULL,
    Nr_Fact INTEGER,
    DataFact DATETIME,
    Consum_Apa DOUBLE,
    Consum_Inc DOUBLE,
    Lei_Apa DOUBLE,
    Lei_Inc DOUBLE,
    Lei_Total DOUBLE,
    PRIMARY KEY (Cod, An, Luna)
);
-- The account statements sent to the customers, kept once sent: one row per
-- statement, the customer code (the three classes' codes never meet), the
-- day it was processed, the amounts, the balance date and its month.
CREATE TABLE IF NOT EXISTS ExtraseIstoric(
    Id INTEGER PRIMARY KEY,
    Cod INTEGER NOT NULL,
    Nr_Extras INTEGER,
    Data_Calc DATETIME,
    Energie DOUBLE,
    Penalitati DOUBLE,
    Total DOUBLE,
    Data_Sold DATETIME,
    Luna INTEGER,
    An INTEGER
);
CREATE INDEX IF NOT EXISTS ExtraseIstoric_cod ON ExtraseIstoric(Cod);
-- Heating aids ('c' rows, November to March) and supplements ('s' rows)
-- granted to the holders, one row per holder and month; DenLuna is the kind,
-- the short month name and the year ("cNoi2023"). PTCT: 'P' for an
-- association under a substation, 'C' under a boiler plant. The 2008 columns
-- (recalculated aid) are filled from November 2008, the 2011 ones (the split
-- between the state and the local budget) from November 2011.
CREATE TABLE IF NOT EXISTS Ajutoare(
    DenLuna TEXT(8) NOT NULL COLLATE NOCASE,
    Cod INTEGER NOT NULL,
    TipAsoc TEXT(20) COLLATE NOCASE,
    DenAsoc TEXT(60) COLLATE NOCASE,
    PTCT TEXT(1) COLLATE NOCASE,
    Numtitaj TEXT(60) COLLATE NOCASE,
    CNP TEXT(13) COLLATE NOCASE,
    Strada TEXT(50) COLLATE NOCASE,
    Numar TEXT(10) COLLATE NOCASE,
    Bloc TEXT(20) COLLATE NOCASE,
    Scara TEXT(10) COLLATE NOCASE,
    Ap INTEGER,
    Telefon TEXT(20) COLLATE NOCASE,
    BI_Serie TEXT(2) COLLATE NOCASE,
    BI_Numar TEXT(10) COLLATE NOCASE,
    Camere INTEGER,
    Persoane INTEGER,
    Venit_Net DOUBLE,
    Venit_Pers DOUBLE,
    Social TEXT(2) COLLATE NOCASE,
    Procent DOUBLE,
    C_Max DOUBLE,
    Ajutor_Max DOUBLE,
    Ajutor_Ef DOUBLE,
    Gcal DOUBLE,
    Cuantum DOUBLE,
    Bun11 INTEGER,
    Data11 DATETIME,
    RCuantum DOUBLE,
    RBun11 INTEGER,
    RData11 DATETIME,
    Proc_Stat DOUBLE,
    Proc_Prim DOUBLE,
    Cuant_Stat DOUBLE,
    Cuant_Prim DOUBLE,
    RGcal DOUBLE,
    RCuan_Stat DOUBLE,
    RCuan_Prim DOUBLE,
    Diferenta DOUBLE
);
CREATE INDEX IF NOT EXISTS Ajutoare_asoc ON Ajutoare(DenLuna, Cod);
CREATE INDEX IF NOT EXISTS Ajutoare_cnp ON Ajutoare(DenLuna, CNP);

-- The outdoor weather station's days: minimum, mean and maximum of each day
-- (degrees Celsius); a day the station missed has no row.
CREATE TABLE IF NOT EXISTS TemperaturiZilnice(
    Data DATE PRIMARY KEY,
    TempMin DOUBLE,
    TempMedie DOUBLE,
    TempMax DOUBLE
);
