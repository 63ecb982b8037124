-- One archived account statement of a customer, as the letter prints it.
--@cod int
--@id int
SELECT Energie, Penalitati, Total, Data_Sold, Data_Calc
FROM ExtraseIstoric WHERE Cod = @cod AND Id = @id;
