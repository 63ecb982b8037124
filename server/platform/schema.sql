-- The customers' web platform: accounts, their contact data and the
-- documents they uploaded. The program only reads it, through the
-- procedures of procedures.sql.

CREATE TABLE conturi (
  id       INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cod      INT NOT NULL,
  tip      VARCHAR(12) NOT NULL,          -- 'asociatie' or 'privat'
  Denumire VARCHAR(150) NOT NULL,
  `user`   VARCHAR(40) NOT NULL,
  parola   VARCHAR(40) NOT NULL,
  creat    DATETIME NOT NULL,
  UNIQUE KEY conturi_cod (cod),
  KEY conturi_denumire (Denumire)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- At most one row a customer; customers who never filled it have none.
CREATE TABLE date_contact (
  cod     INT NOT NULL PRIMARY KEY,
  EMAIL   VARCHAR(120) NULL,
  contact VARCHAR(120) NULL,
  telefon VARCHAR(40) NULL,
  cif     VARCHAR(20) NULL,
  banca   VARCHAR(80) NULL,
  cont    VARCHAR(40) NULL,
  adresa  VARCHAR(200) NULL,
  plic    VARCHAR(200) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- numepdf: "<folder>_<cod>_<yyyymmdd>..." ; the folder names the archive's
-- sub-folder, the third part's first four characters its year.
CREATE TABLE incarcari (
  id       INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cod      INT NOT NULL,
  tip      VARCHAR(20) NOT NULL,
  luna     CHAR(7) NOT NULL,                -- 'yyyy-mm' of the document
  numepdf  VARCHAR(200) NULL,
  marime   INT NOT NULL,                    -- bytes
  stare    VARCHAR(20) NOT NULL,            -- 'arhivat' or 'nou'
  incarcat DATETIME NOT NULL,
  KEY incarcari_cod (cod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
